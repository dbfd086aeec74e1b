#!/bin/bash
# Builds the fuzz targets with clang's libFuzzer and AddressSanitizer (build-fuzz/) and runs
# each for a fixed time on a scratch copy of its seed corpus.
#   fuzz.sh [seconds per target, default 60] [target ...]   (targets: textinfo cipher pagenum cstfile
#   httpreply replymap plist nib)
# New inputs that the fuzzer finds stay in build-fuzz/work/<target>/; the seed corpora in
# tests/fuzz/corpus/ are only read. A crash leaves its input in build-fuzz/work/ and exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(textinfo cipher pagenum cstfile httpreply replymap plist nib)
fi
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: seconds must be a number, not '$seconds'" >&2; exit 2 ;;
esac

CXX="${FUZZ_CXX:-clang++-14}"
CC="${FUZZ_CC:-clang-14}"
if ! command -v "$CXX" >/dev/null; then
  echo "fuzz.sh: $CXX not found (install clang-14 and libclang-rt-14-dev)" >&2
  exit 2
fi

build=build-fuzz
cmake -S tests/fuzz -B "$build" -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export AVAHI_COMPAT_NOWARN=1
status=0
for target in "${targets[@]}"; do
  work="$build/work/$target"
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds}s"
  if ! (cd "$work" && "$OLDPWD/$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -max_len=4096 -timeout=10 . "$OLDPWD/tests/fuzz/corpus/$target" 2>&1 | tail -n 12); then
    status=1
  fi
  if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* >/dev/null 2>&1; then
    echo "fuzz.sh: fuzz_$target found a failing input in $work" >&2
    status=1
  fi
done
exit $status
