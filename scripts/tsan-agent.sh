#!/bin/sh
# Builds the agent's and the test peer's tests with ThreadSanitizer in a build
# of their own and runs them. Usage: scripts/tsan-agent.sh [ctest args]
set -eu
cd "$(dirname "$0")/.."
BUILD=${UVARLO_TSAN_BUILD_DIR:-build/tsan}
JOBS=${UVARLO_JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DUVARLO_TSAN=ON -DUVARLO_SANITIZE=OFF -DUVARLO_WERROR=ON -DUVARLO_BENCH=OFF
# Only the agent's and the peer's test programs (and what they link).
TESTS=$(cd "$BUILD" && ctest -N -R '^(agent_|testpeer_)' | sed -n 's/^ *Test *#[0-9]*: *//p')
[ -n "$TESTS" ] || { echo "tsan-agent: no agent or peer tests found" >&2; exit 1; }
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$JOBS" --target $TESTS uvarlo-testpeer
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
cd "$BUILD"
# Kernels with wide mmap randomisation break the sanitizer's memory layout;
# run without randomisation where setarch allows it.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R ctest --output-on-failure -j "$JOBS" -R '^(agent_|testpeer_)' "$@"
fi
exec ctest --output-on-failure -j "$JOBS" -R '^(agent_|testpeer_)' "$@"
