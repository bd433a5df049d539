#!/bin/sh
# Measures CI cold on two cores: .ci/run on a fresh clone of the committed
# tree (or, with --tree, on the working tree), pinned to two CPUs with
# taskset, with fresh build folders and no compiler cache. Prints each
# stage's wall and CPU time (user + system) and the totals.
# Usage: scripts/ci-time.sh [--tree] [--cpus LIST]   (default CPUs: 0,1)
# Wall times are only meaningful on an otherwise idle machine; CPU time holds
# up under load.
set -eu
cd "$(dirname "$0")/.."
SRC=clone
CPUS=0,1
while [ $# -gt 0 ]; do
  case $1 in
    --tree) SRC=tree ;;
    --cpus) CPUS=$2; shift ;;
    *) echo "usage: $0 [--tree] [--cpus LIST]" >&2; exit 2 ;;
  esac
  shift
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/uvarlo-ci-time.XXXXXX")
if [ "$SRC" = clone ]; then
  git clone -q "$(pwd)" "$WORK/src"
  ROOT=$WORK/src
else
  ROOT=$(pwd)
fi
export CCACHE_DISABLE=1
export UVARLO_BUILD_DIR="$WORK/test" UVARLO_TSAN_BUILD_DIR="$WORK/tsan" UVARLO_FUZZ_DIR="$WORK/fuzz"
export UVARLO_STAGE_LOG="$WORK/stages.txt"
: > "$UVARLO_STAGE_LOG"
echo "ci-time: $ROOT on CPUs $CPUS, work folder $WORK" >&2
RC=0
taskset -c "$CPUS" bash "$ROOT/.ci/run" > "$WORK/run.log" 2>&1 || RC=$?
echo "ci-time: .ci/run exited $RC (log: $WORK/run.log)"
awk '
  { name[NR] = $1; wall[NR] = $2; cpu[NR] = $3 + $4; rc[NR] = $5 }
  # Nested stages (test-*, checks-*, tsan-*) are parts of the stage named before
  # the dash; stages side by side are counted once, in the one around them.
  END {
    printf "%-16s %10s %10s %10s\n", "stage", "wall min", "CPU min", "exit"
    for (i = 1; i <= NR; i++) printf "%-16s %10.1f %10.1f %10d\n", name[i], wall[i] / 60, cpu[i] / 60, rc[i]
    for (i = 1; i <= NR; i++) if (name[i] !~ /-/) { tw += wall[i]; tc += cpu[i] }
    printf "%-16s %10.1f %10.1f\n", "total", tw / 60, tc / 60
  }' "$UVARLO_STAGE_LOG"
exit "$RC"
