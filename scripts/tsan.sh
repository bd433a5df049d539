#!/bin/sh
# Builds the threaded tests with ThreadSanitizer in a build of their own and
# runs them: the agent's, the test peer's, the connection layer's, and the
# platform's and foundation's (run loops, timers, work queues, HTTP, logo
# downloads), and the permission store's test of rules applied on the message
# thread. Usage: scripts/tsan.sh [ctest args]
set -eu
cd "$(dirname "$0")/.."
. scripts/stage.sh
. scripts/compiler.sh
BUILD=${UVARLO_TSAN_BUILD_DIR:-build/tsan}
JOBS=${UVARLO_JOBS:-$(nproc)}
# The test programs (one per folder) whose tests run here.
PROGRAMS="agent_tests testpeer_tests connection_tests platform_tests foundation_tests"
stage tsan-configure cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DUVARLO_TSAN=ON -DUVARLO_SANITIZE=OFF -DUVARLO_WERROR=ON -DUVARLO_BENCH=OFF
# shellcheck disable=SC2086
stage tsan-build cmake --build "$BUILD" -j "$JOBS" --target $PROGRAMS uvarlo-testpeer store_tests
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# Each test is labelled with its program.
LABELS="^($(echo $PROGRAMS | tr ' ' '|'))\$"
# Kernels with wide mmap randomisation break the sanitizer's memory layout;
# run without randomisation where setarch allows it.
NORAND=""
if setarch "$(uname -m)" -R true 2>/dev/null; then NORAND="setarch $(uname -m) -R"; fi
# shellcheck disable=SC2086
stage tsan-ctest $NORAND ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" -L "$LABELS" "$@"
# The permission store's rules applied on the message thread while screens
# read the records (one test of the store's program).
# shellcheck disable=SC2086
stage tsan-store-threads $NORAND "$BUILD/store/store_tests" \
  --gtest_filter='PermissionTest.RulesAppliedOnTheMessageThread*'
