#!/usr/bin/env bash
# Runs the update fuzzer for a bounded time on a scratch copy of the checked-in corpus.
# Usage: run-fuzz.sh <fuzzer binary> <corpus dir> <seconds>
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$2"/* "$work"/
"$1" "$work" -max_total_time="$3" -rss_limit_mb=1024 -timeout=10 -max_len=4096 -print_final_stats=1 2>&1 | tail -15
