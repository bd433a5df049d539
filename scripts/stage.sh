# Sourced by the CI scripts. stage NAME COMMAND [ARG...] runs COMMAND and
# prints its wall time and the CPU time (user + system) of everything it ran;
# with UVARLO_STAGE_LOG set, the figures are also appended there as
# "NAME WALL_S USER_S SYS_S RC" for scripts/ci-time.sh.

# Children's CPU seconds, "user sys", from the output of the shell's own
# `times` in $_stage_tmp. `times` itself runs in the calling shell: in a
# command substitution or a pipe it would see a subshell with no children.
_stage_cpu() {
  sed -n 2p "$_stage_tmp" | awk '{
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); t[i] = p[1] * 60 + p[2] }
    printf "%.2f %.2f\n", t[1], t[2] }'
}

stage() {
  _stage_name=$1
  shift
  _stage_tmp=$(mktemp)
  times > "$_stage_tmp"
  _stage_before=$(_stage_cpu)
  _stage_start=$(date +%s.%N)
  _stage_rc=0
  "$@" || _stage_rc=$?
  _stage_end=$(date +%s.%N)
  times > "$_stage_tmp"
  _stage_after=$(_stage_cpu)
  rm -f "$_stage_tmp"
  _stage_line=$(echo "$_stage_name $_stage_start $_stage_end $_stage_before $_stage_after $_stage_rc" | awk '{
    printf "%s %.1f %.1f %.1f %d\n", $1, $3 - $2, $6 - $4, $7 - $5, $8 }')
  echo "$_stage_line" | awk '{
    printf "stage %s: %.1f s wall, %.1f s CPU (user %.1f + sys %.1f), exit %d\n", $1, $2, $3 + $4, $3, $4, $5 }' >&2
  if [ -n "${UVARLO_STAGE_LOG:-}" ]; then echo "$_stage_line" >> "$UVARLO_STAGE_LOG"; fi
  return "$_stage_rc"
}
