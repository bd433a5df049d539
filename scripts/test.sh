#!/bin/sh
# Configures, builds (warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test. Usage: scripts/test.sh [ctest args]
set -eu
cd "$(dirname "$0")/.."
. scripts/stage.sh
. scripts/compiler.sh
BUILD=${UVARLO_BUILD_DIR:-build/test}
JOBS=${UVARLO_JOBS:-$(nproc)}
# Line tables only (-g1): sanitizer reports keep file and line, and the build
# stays much lighter than with full debug information.
stage test-configure cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DUVARLO_SANITIZE=ON -DUVARLO_WERROR=ON -DUVARLO_BENCH=ON
stage test-build cmake --build "$BUILD" -j "$JOBS"
# Reports name their functions (and the leak checker's suppressions, which
# match function names, apply) only with a symbolizer the runtime can start.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer >/dev/null 2>&1; then
  ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
  export ASAN_SYMBOLIZER_PATH
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
stage test-ctest ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" "$@"
