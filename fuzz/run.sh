#!/bin/sh
# Builds the agent's frame fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
# Usage: fuzz/run.sh [seconds]   (default 60; UVARLO_FUZZ_DIR picks the work folder)
set -eu
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-60}
OUT=${UVARLO_FUZZ_DIR:-build/fuzz}
mkdir -p "$OUT/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Werror -Wno-unused-parameter -I. \
  agent/wire.cc agent/packet.cc agent/key_file.cc agent/session_cipher.cc agent/frame.cc \
  agent/received_bodies.cc agent/list_records.cc fuzz/agent_frame_fuzz.cc \
  -lcrypto -o "$OUT/agent_frame_fuzz"
# New inputs go to the work folder; the checked-in seeds are only read.
"$OUT/agent_frame_fuzz" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
  -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$OUT/" "$OUT/corpus" fuzz/corpus/agent_frame
