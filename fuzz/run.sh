#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time:
#   agent_frame: the agent's frame decoding, packet conversion and list parsers;
#   parsers: the platform's JSON, property-list and XML readers and writers;
#   im_records: the favourites and schedule notice readers (at most 20 s);
#   amr: the voice file reader and its capped decoder (at most 20 s).
# Usage: fuzz/run.sh [seconds per target]   (default 60; UVARLO_FUZZ_DIR picks the work folder)
set -eu
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-60}
OUT=${UVARLO_FUZZ_DIR:-build/fuzz}
CXXFLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Wall -Wextra -Werror -Wno-unused-parameter -I."

build_and_run() {
  name=$1; shift
  mkdir -p "$OUT/$name/corpus"
  # shellcheck disable=SC2086
  clang++ $CXXFLAGS "$@" -o "$OUT/$name/fuzz"
  # New inputs go to the work folder; the checked-in seeds are only read.
  "$OUT/$name/fuzz" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$OUT/$name/" \
    "$OUT/$name/corpus" "fuzz/corpus/$name"
}

build_and_run agent_frame \
  agent/wire.cc agent/packet.cc agent/key_file.cc agent/session_cipher.cc agent/frame.cc \
  agent/received_bodies.cc agent/list_records.cc platform/files.cc platform/log.cc \
  fuzz/agent_frame_fuzz.cc -lcrypto

build_and_run parsers $(pkg-config --cflags libxml-2.0) \
  platform/json.cc platform/plist.cc platform/xml_sax.cc platform/value.cc platform/utf8.cc \
  platform/log.cc platform/files.cc fuzz/parsers_fuzz.cc $(pkg-config --libs libxml-2.0)

# Small readers: a short run covers them.
FULL_SECONDS=$SECONDS_TO_RUN
if [ "$SECONDS_TO_RUN" -gt 20 ]; then SECONDS_TO_RUN=20; fi
build_and_run im_records favourites/collection_wire.cc schedule/schedule_wire.cc platform/utf8.cc \
  fuzz/im_records_fuzz.cc
build_and_run amr platform/media/amr_file.cc platform/media/wav_format.cc fuzz/amr_fuzz.cc \
  $(pkg-config --cflags --libs opencore-amrnb)
SECONDS_TO_RUN=$FULL_SECONDS
