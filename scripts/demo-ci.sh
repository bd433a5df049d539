#!/bin/bash
# What CI runs after the tests: the demo (scripts/demo.sh) against programs
# already built, nothing configured or built here, then its checks. Fails when
#   - the demo's script reports an error (a line that failed, or the client
#     ended badly; the test build's sanitizers abort on a fault),
#   - the "list" after login does not show the demo user's name,
#   - a screenshot is blank (almost all its pixels one colour) or two
#     screenshots are the same picture.
#
#   scripts/demo-ci.sh [BUILD_DIR]    (default build/test: the sanitizer build)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${1:-build/test}"
case "$BIN" in /*) ;; *) BIN="$ROOT/$BIN" ;; esac
RUN="$BIN/demo-ci-run"
# The demo user of testpeer/fixtures/demo.json, as the screen after login names him.
USER_NAME="李明"

UVARLO_DEMO_BIN="$BIN" UVARLO_DEMO_RUN="$RUN" bash "$ROOT/scripts/demo.sh"

LOG="$RUN/client.log"
if grep -q '^error: ' "$LOG"; then
  echo "demo-ci: the script reported errors:" >&2
  grep '^error: ' "$LOG" >&2
  exit 1
fi
# The output of the last "list" (the one after login) up to the next command.
AFTER_LOGIN=$(awk '/^> list$/ {out = ""; on = 1; next} /^> / {on = 0} on {out = out $0 "\n"} END {printf "%s", out}' "$LOG")
if ! printf '%s' "$AFTER_LOGIN" | grep -q "$USER_NAME"; then
  echo "demo-ci: the screen after login does not name $USER_NAME; its list was:" >&2
  printf '%s\n' "$AFTER_LOGIN" >&2
  exit 1
fi

python3 - "$RUN/screenshots" "$ROOT/resources/tools" <<'EOF'
"""Each screenshot decodes, is not blank and differs from the others."""
import hashlib
import os
import struct
import sys
import zlib

sys.path.insert(0, sys.argv[2])
from make_images import decode_png  # noqa: E402  (the bundle generator's PNG reader)

BLANK_SHARE = 0.995  # a picture this much one colour shows nothing

folder = sys.argv[1]
names = sorted(n for n in os.listdir(folder) if n.endswith(".png"))
failures, seen = [], {}
if len(names) < 4:
    failures.append("only %d screenshots" % len(names))
for name in names:
    try:
        with open(os.path.join(folder, name), "rb") as f:
            w, h, bpp, rows = decode_png(f.read())
    except (AssertionError, ValueError, zlib.error, struct.error, TypeError, UnboundLocalError) as e:
        failures.append("%s does not decode: %r" % (name, e))
        continue
    counts = {}
    for row in rows:
        for x in range(0, len(row), bpp):
            key = row[x:x + 3]
            counts[key] = counts.get(key, 0) + 1
    share = max(counts.values()) / float(w * h)
    digest = hashlib.sha256(b"".join(rows)).hexdigest()
    print("demo-ci: %s %dx%d, %d colours, the commonest on %.1f%%" % (name, w, h, len(counts), share * 100))
    if share >= BLANK_SHARE:
        failures.append("%s is blank (%.2f%% one colour)" % (name, share * 100))
    if digest in seen:
        failures.append("%s is the same picture as %s" % (name, seen[digest]))
    seen[digest] = name
for f in failures:
    print("demo-ci: " + f, file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
echo "demo-ci: passed; screenshots in $RUN/screenshots"
