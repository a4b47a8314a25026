#!/usr/bin/env bash
# Replays a target's corpus, then fuzzes it for VORN_FUZZ_SECONDS (default 20).
#   fuzz/run-fuzzer.sh <fuzzer> <corpus dir> <work dir> [max input length, 1024]
# New inputs go to <work dir>/new (the corpus in the repository is only
# read); a finding is written to <work dir>/artifacts/ and fails the run.
set -euo pipefail
fuzzer=$1
corpus=$2
work=$3
max_len=${4:-1024}
seconds=${VORN_FUZZ_SECONDS:-20}
mkdir -p "$work/new" "$work/artifacts"
options=(-max_len="$max_len" -timeout=10 -rss_limit_mb=2560 -artifact_prefix="$work/artifacts/")
"$fuzzer" "${options[@]}" -runs=0 "$corpus"
"$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work/new" "$corpus"
