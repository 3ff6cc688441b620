#!/usr/bin/env bash
# Runs the editing-trace benchmark for ycrdt, yjs and ywasm in one go and prints the figures side by side.
# Usage: bench/ycrdt/run-trace-bench.sh [build dir] [trace.json.gz]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
trace="${2:-$root/../shared/data/editing-traces/seq-automerge-paper.json.gz}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$build/bench/ycrdt/ycrdt_trace_bench" "$trace" "$out/ycrdt.bin" > "$out/ycrdt.json"
node "$here/trace-bench.mjs" yjs "$trace" "$out/yjs.bin" > "$out/yjs.json"
node "$here/trace-bench.mjs" ywasm "$trace" "$out/ywasm.bin" > "$out/ywasm.json"

node -e '
const fs = require("fs"), dir = process.argv[1]
const rows = ["ycrdt", "yjs", "ywasm"].map(n => JSON.parse(fs.readFileSync(`${dir}/${n}.json`, "utf8")))
const same = n => fs.readFileSync(`${dir}/${n}.bin`).equals(fs.readFileSync(`${dir}/yjs.bin`)) ? "yes" : "no"
const f = x => x.toFixed(1).padStart(10)
console.log(`edits: ${rows[0].edits}`)
console.log("library   replay ms  encode ms  decode ms  size bytes  peak MB  same bytes as yjs  content ok")
for (const r of rows) console.log(`${r.lib.padEnd(8)}${f(r.replayMs)} ${f(r.encodeMs)} ${f(r.decodeMs)} ${String(r.size).padStart(11)} ${r.peakMb.toFixed(1).padStart(8)}  ${same(r.lib).padStart(17)}  ${r.ok}`)
console.log(`ycrdt replay is ${(rows[1].replayMs / rows[0].replayMs).toFixed(1)}x faster than yjs and ${(rows[2].replayMs / rows[0].replayMs).toFixed(1)}x faster than ywasm`)
' "$out"
