#!/bin/bash
# Sets up the machine and builds the project. build.sh [normal|sanitize]
# The normal build goes to build/, the sanitizer build (ASan + UBSan) to build-sanitize/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
kind="${1:-normal}"
jobs="$(nproc)"
case "$kind" in
  normal)   dir=build;          flags=(-DPDE_SANITIZE=OFF) ;;
  sanitize) dir=build-sanitize; flags=(-DPDE_SANITIZE=ON -DPDE_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "build.sh: unknown build kind '$kind' (normal or sanitize)" >&2; exit 2 ;;
esac
# Build steps run tools of the sanitizer build (the picture generator); leaks inside
# third-party libraries are suppressed as in the tests.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
