#!/bin/bash
# The demo: builds the client and the local test peer (Release, build/demo),
# starts the peer with the demo company (testpeer/fixtures/demo.json), leaves
# a few messages waiting for the demo user, runs the client in a fresh home
# against it with scripts/demo.uvs (the first-run guide passed as a person
# would, the login screen, typing the account and password, logging in, the
# main tabs with the waiting messages as unread rows, a swipe menu, a search,
# a conversation, a kick by the peer and the reconnect, a private-chat text
# sent by the peer and its conversation's row, a chat whose texts hold faces
# and links, the chat robot's answer with choices), then each scripted
# run, stops the peer and prints where the screenshots are.
#
#   scripts/demo.sh            build, run the script and the runs
#   scripts/demo.sh --shell    the same, then drive the client by hand
#                              (type "help" for the shell's commands)
#
# Scripted runs: each scripts/runs/NAME.uvs runs in a fresh client (a home of
# its own) against a fresh peer of its own (the fixture's company, nothing
# left by another run), with scripts/runs/NAME.config (a property
# list; its keys join the user's configuration layer) when present, and once
# more for each scripts/runs/NAME-VARIANT.config without a script of its own
# (as the run NAME-VARIANT). A run's files go to <run>/runs/<run name>. A run
# that fails fails the demo.
#
# A script line "# peer: LINE" hands LINE to the run's peer as the client
# reaches it (the peer's line "help" lists them, from the table in
# testpeer/peer_control.cc; e.g. "# peer: kick 2001"); the client goes on
# once the peer has done it (--peer-control).
#
# Every peer's services listen on ports the system picks: the client gets
# them as --port, --second-port, --file-port and --service-port NAME=PORT
# (mail, webmail, firmsoap; closed: a port held where nothing answers),
# which a run's configuration and script name as {files}, {NAME} and
# {port:NAME} (session/ui_shell.h, expandPlaceholders).
#
# UVARLO_DEMO_BIN=DIR uses the uvarlo and uvarlo-testpeer already built in DIR
# (DIR/session/uvarlo, DIR/testpeer/uvarlo-testpeer; e.g. build/test) and
# neither configures nor builds anything. UVARLO_DEMO_RUN=DIR puts the run's
# files (home, logs, screenshots) there instead of <build>/demo-run (a demo
# started while another holds that folder takes <build>/demo-run-2, -3, …).
# UVARLO_DEMO_SCRIPT=FILE replaces scripts/demo.uvs ("" skips it);
# UVARLO_DEMO_RUNS=DIR takes the runs from DIR instead of scripts/runs.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ -n "${UVARLO_DEMO_BIN:-}" ]; then
  BUILD="$(cd "$UVARLO_DEMO_BIN" && pwd)"
  for program in session/uvarlo testpeer/uvarlo-testpeer; do
    if [ ! -x "$BUILD/$program" ]; then
      echo "demo: $BUILD/$program is not built" >&2
      exit 1
    fi
  done
else
  BUILD="${UVARLO_DEMO_BUILD:-$ROOT/build/demo}"
  if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null; then
    "$ROOT/scripts/install-deps.sh"
  fi
  # Demos started side by side share the build folder: one builds at a time
  # (two builds in one folder spoil each other's files).
  mkdir -p "$BUILD"
  exec {build_lock}>"$BUILD/.demo-build.lock"
  flock "$build_lock"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUVARLO_SANITIZE=OFF -DUVARLO_BENCH=OFF >/dev/null
  ninja -C "$BUILD" -j"${UVARLO_JOBS:-6}" uvarlo uvarlo-testpeer
  flock -u "$build_lock"
  exec {build_lock}>&-
fi
if [ -n "${UVARLO_DEMO_RUN:-}" ]; then
  RUN=$UVARLO_DEMO_RUN
else
  # Demos side by side each take a run folder of their own, held while the
  # demo lasts: a second one starting in the first's folder would delete its
  # homes (the client's stored directory with them) and its peers' files.
  RUN=""
  for n in $(seq 1 50); do
    candidate="$BUILD/demo-run"
    [ "$n" -gt 1 ] && candidate="$BUILD/demo-run-$n"
    exec {run_lock}>"$candidate.lock"
    if flock -n "$run_lock"; then
      RUN=$candidate
      break
    fi
    exec {run_lock}>&-
  done
  if [ -z "$RUN" ]; then
    echo "demo: every run folder of $BUILD is in use" >&2
    exit 1
  fi
fi
SHOTS="$RUN/screenshots"
# A sanitizer build (the test build) reports as the tests do.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer >/dev/null 2>&1; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

rm -rf "$RUN"
mkdir -p "$RUN"
# The scripted runs go in lanes that run side by side, each lane one run
# after another; every run gets a peer of its own, started from the fixture,
# so no run depends on what ran before it. The main script's peer's files
# are $RUN/peer.*. A run keeps about a third of a core busy (most of its
# time it waits for screens and answers), so lanes default to two and a half
# per core (five on two cores), at least three and at most eight.
DEFAULT_LANES=$(($(nproc) * 5 / 2))
[ "$DEFAULT_LANES" -ge 3 ] || DEFAULT_LANES=3
[ "$DEFAULT_LANES" -le 8 ] || DEFAULT_LANES=8
LANES=${UVARLO_DEMO_LANES:-$DEFAULT_LANES}
case "$LANES" in ''|*[!0-9]*|0) echo "demo: UVARLO_DEMO_LANES must be a whole number from 1" >&2; exit 2 ;; esac
PEER_PIDS=()
PEER_FDS=()
stop_peers() {
  local fd pid
  for fd in "${PEER_FDS[@]}"; do
    echo quit >&"$fd" 2>/dev/null || true
    exec {fd}>&- || true
  done
  for pid in "${PEER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  PEER_FDS=()
  PEER_PIDS=()
}
trap stop_peers EXIT

# The peer's services that the client reaches by their own ports (the
# peer prints "NAME PORT" for each; runs name them {NAME} or {port:NAME}).
SERVICES=(mail webmail firmsoap closed webmonitor webshop weborigin)

# start_peer PREFIX: starts a peer whose input, output and errors are
# PREFIX.in, .out and .err; sets PEER_FD, PRIMARY, SECOND and FILES to its
# control input and ports once it listens, PEER_SERVICES to its services'
# "NAME=PORT,…".
start_peer() {
  local prefix=$1 fd
  mkfifo "$prefix.in"
  "$BUILD/testpeer/uvarlo-testpeer" "$ROOT/testpeer/fixtures/demo.json" <"$prefix.in" >"$prefix.out" 2>"$prefix.err" &
  PEER_PIDS+=($!)
  exec {fd}>"$prefix.in"  # keeps the peer's input open until we say quit
  PEER_FDS+=("$fd")
  PEER_FD=$fd
  # A loaded machine may take a while to start it; a peer that ended says why.
  for _ in $(seq 600); do
    grep -q '^primary ' "$prefix.out" 2>/dev/null && grep -q '^http ' "$prefix.out" && break
    kill -0 "${PEER_PIDS[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  PRIMARY=$(awk '/^primary /{print $2}' "$prefix.out")
  SECOND=$(awk '/^second /{print $2}' "$prefix.out")
  FILES=$(awk '/^http /{print $2}' "$prefix.out")
  if [ -z "$PRIMARY" ] || [ -z "$FILES" ]; then
    echo "demo: the test peer did not start:" >&2
    cat "$prefix.err" >&2
    return 1
  fi
  local name port
  PEER_SERVICES=""
  for name in "${SERVICES[@]}"; do
    port=$(awk -v name="$name" '$1 == name {print $2}' "$prefix.out")
    PEER_SERVICES+="${PEER_SERVICES:+,}$name=$port"
  done
}

# The main script's peer, also the one the client driven by hand talks to.
start_peer "$RUN/peer" || exit 1
echo "demo: test peer on 127.0.0.1:$PRIMARY (backup $SECOND, files $FILES, ${PEER_SERVICES//,/, })"

# Some history: messages waiting for 李明 (demo) from colleagues.
{
  echo "post 2002 2001 周会后请把门店巡检表发我。"
  echo "post 2002 2001 明天上午九点门店周会，请准备上周销售数据。"
  echo "post 2007 2001 Hi Li Ming, the new POS build is ready for the north region stores."
  echo "post 2003 2001 华北区三家门店的网络改造已经完成。"
  # A chat whose texts hold faces (a still one and an animated one), a web
  # address and a phone number: the chat screen draws them.
  echo "post 2004 2001 早上好[/wx]周五巡店的路线我整理好了[/r_3]"
  echo "post 2004 2001 路线图放在 www.example.com 上了，路上有事打我电话 13912345678[/wx]"
  # The chat robot's answer offering three choices ("[link]" markup).
  echo "post 2101 2001 <soap:Body><ns1:askResponse><robotResponse><commands><name>text</name></commands><content>请选择您要咨询的问题：[link]发薪日是哪天？[/link][link]个税怎么算？[/link][link]年假有几天？[/link]</content><type>0</type><similarity>0.92</similarity><moduleId>m1</moduleId></robotResponse></ns1:askResponse></soap:Body>"
} >&"$PEER_FD"

# run_client LOG ARGS...: the client with ARGS, its output in LOG; answers
# the client's exit status.
run_client() {
  local log=$1
  shift
  "$@" >"$log" 2>&1
}

# The client's shell lines (not its log) from LOG, comments left out.
shell_lines() { grep -E '^(> |error: )' "$1" | grep -v '^> #' || true; }

client_args() {  # HOME SHOTS
  local service
  printf '%s\n' "$BUILD/session/uvarlo" --server 127.0.0.1 --port "$PRIMARY" --second-port "$SECOND" \
    --file-port "$FILES" --home "$1" --resources "$ROOT/resources" --shots "$2" \
    --peer-control "http://127.0.0.1:$FILES/peer/control"
  for service in ${PEER_SERVICES//,/ }; do printf '%s\n' --service-port "$service"; done
}

SCRIPT=${UVARLO_DEMO_SCRIPT-$ROOT/scripts/demo.uvs}
RUNS=${UVARLO_DEMO_RUNS:-$ROOT/scripts/runs}
mkdir -p "$RUN/home"
mapfile -t CLIENT < <(client_args "$RUN/home" "$SHOTS")

# What the screen and the log held before a run's first error (CI keeps
# only the output, not the run's folder).
failure_context() {
  awk '/^error: /{exit} {keep[NR % 150] = $0; n = NR}
       END {print "demo: the last lines before the first error:";
            for (i = n - 149; i <= n; i++) if (i > 0 && keep[i % 150] != "") print "| " keep[i % 150]}' "$1"
}

# Each run as "SCRIPT NAME CONFIG": NAME.uvs with NAME.config, and once more
# with each NAME-VARIANT.config that has no script of its own (as run
# NAME-VARIANT), so one script serves several configurations.
run_list() {
  local script name config variant
  for script in "$RUNS"/*.uvs; do
    [ -e "$script" ] || continue
    name=$(basename "$script" .uvs)
    config="${script%.uvs}.config"
    [ -f "$config" ] || config=""
    printf '%s\t%s\t%s\n' "$script" "$name" "$config"
    for config in "$RUNS/$name"-*.config; do
      [ -e "$config" ] || continue
      variant=$(basename "$config" .config)
      [ -e "$RUNS/$variant.uvs" ] && continue
      printf '%s\t%s\t%s\n' "$script" "$variant" "$config"
    done
  done
}

# run_lane LANE: lane LANE's share of the runs, one after another, each
# against a peer of its own; what it prints goes to $RUN/lane-LANE.out, the
# names of its failed runs to $RUN/lane-LANE.failed.
run_lane() {
  local lane=$1 index=0 script name config dir args
  # The lane's own peers only: the main script's stays with the main shell.
  PEER_FDS=()
  PEER_PIDS=()
  trap stop_peers EXIT
  : >"$RUN/lane-$lane.failed"
  while IFS=$'\t' read -r script name config; do
    # Lane 0 runs the main script first, so the first of every round of the
    # others goes to the other lanes.
    [ $(((index++ + 1) % LANES)) = "$lane" ] || continue
    dir="$RUN/runs/$name"
    mkdir -p "$dir/home"
    echo "demo: run $name"
    if ! start_peer "$dir/peer"; then
      echo "demo: run $name failed: its peer did not start"
      echo "$name" >>"$RUN/lane-$lane.failed"
      continue
    fi
    mapfile -t args < <(client_args "$dir/home" "$dir/screenshots")
    [ -n "$config" ] && args+=(--config "$config")
    if run_client "$dir/client.log" "${args[@]}" --script "$script"; then
      shell_lines "$dir/client.log"
    else
      echo "demo: run $name failed; see $dir/client.log"
      grep -E '^(> |error: )' "$dir/client.log" || true
      failure_context "$dir/client.log"
      echo "$name" >>"$RUN/lane-$lane.failed"
    fi
    stop_peers
  done <"$RUN/runs.txt"
}

# One list for every lane, taken before any lane starts.
run_list >"$RUN/runs.txt"
LANE_PIDS=()
for ((lane = 1; lane < LANES; lane++)); do
  run_lane "$lane" >"$RUN/lane-$lane.out" 2>&1 &
  LANE_PIDS+=($!)
done
rm -f "$RUN/main.failed"
if [ -n "$SCRIPT" ]; then
  # The shell's own lines on the terminal; the client's log in client.log.
  if ! run_client "$RUN/client.log" "${CLIENT[@]}" --script "$SCRIPT"; then
    echo "demo: the script failed; see $RUN/client.log" >&2
    grep -E '^(> |error: )' "$RUN/client.log" >&2 || true
    failure_context "$RUN/client.log" >&2
    echo "demo" >"$RUN/main.failed"
  else
    shell_lines "$RUN/client.log"
  fi
fi

if [ ! -e "$RUN/main.failed" ]; then (run_lane 0) >"$RUN/lane-0.out" 2>&1; fi
for pid in "${LANE_PIDS[@]}"; do wait "$pid" || true; done
failed_runs=()
for ((lane = 0; lane < LANES; lane++)); do
  [ -e "$RUN/lane-$lane.out" ] && cat "$RUN/lane-$lane.out"
  if [ -s "$RUN/lane-$lane.failed" ]; then mapfile -t -O "${#failed_runs[@]}" failed_runs <"$RUN/lane-$lane.failed"; fi
done
if [ -e "$RUN/main.failed" ]; then exit 1; fi
if [ ${#failed_runs[@]} -gt 0 ]; then
  echo "demo: failed runs: ${failed_runs[*]}" >&2
  exit 1
fi

if [ "${1:-}" = "--shell" ]; then
  echo "demo: the client again, driven by hand (help lists the commands, quit ends)"
  "${CLIENT[@]}"
fi
echo "demo: screenshots in $SHOTS"
ls "$SHOTS" 2>/dev/null || true
