#!/usr/bin/env bash
# Runs the editing-trace benchmark for ycrdt and the reference implementations in one go and prints the figures
# side by side, with ycrdt's replay speed relative to each (same run, so the ratios hold under load).
# Usage: bench/ycrdt/run-trace-bench.sh [build dir] [trace.json.gz]
# TRACE_BENCH_PEERS chooses the references (default "yjs ywasm"; ywasm takes minutes on a loaded machine).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
trace="${2:-$root/../shared/data/editing-traces/seq-automerge-paper.json.gz}"
peers="${TRACE_BENCH_PEERS:-yjs ywasm}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$build/bench/ycrdt/ycrdt_trace_bench" "$trace" "$out/ycrdt.bin" > "$out/ycrdt.json"
for peer in $peers; do
  node "$here/trace-bench.mjs" "$peer" "$trace" "$out/$peer.bin" > "$out/$peer.json"
done

node -e '
const fs = require("fs"), dir = process.argv[1], names = ["ycrdt", ...process.argv[2].split(" ").filter(Boolean)]
const rows = names.map(n => JSON.parse(fs.readFileSync(`${dir}/${n}.json`, "utf8")))
const reference = names.includes("yjs") ? "yjs" : names[0]
const same = n => fs.readFileSync(`${dir}/${n}.bin`).equals(fs.readFileSync(`${dir}/${reference}.bin`)) ? "yes" : "no"
const f = x => x.toFixed(1).padStart(10)
console.log(`edits: ${rows[0].edits}`)
console.log(`library   replay ms  encode ms  decode ms  size bytes  peak MB  same bytes as ${reference}  content ok`)
for (const r of rows) console.log(`${r.lib.padEnd(8)}${f(r.replayMs)} ${f(r.encodeMs)} ${f(r.decodeMs)} ${String(r.size).padStart(11)} ${r.peakMb.toFixed(1).padStart(8)}  ${same(r.lib).padStart(17)}  ${r.ok}`)
console.log("ycrdt replay is " + rows.slice(1).map(r => `${(r.replayMs / rows[0].replayMs).toFixed(1)}x faster than ${r.lib}`).join(" and "))
' "$out" "$peers"
