#!/bin/bash
# Sets up, builds and runs every test: the normal build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer (leak detection on).
set -euo pipefail
cd "$(dirname "$0")/.."
export TZ=UTC
jobs="$(nproc)"
status=0

bash scripts/build.sh normal
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300) || status=1

bash scripts/build.sh sanitize
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
(cd build-sanitize && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1

exit $status
