#!/usr/bin/env bash
# Write load for tarnwick-server: POST /api/workspaces (one transaction, two rows, committed to
# disk before the answer) with a valid token, 4 connections.
# Usage: bench/server/load-writes.sh [build-dir] [seconds]
set -euo pipefail
BUILD_DIR="${1:-build}"
DURATION="${2:-10}"
SERVER="$BUILD_DIR/server/tarnwick-server"
[ -x "$SERVER" ] || { echo "build $SERVER first" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is not installed (tools/install-deps.sh)" >&2; exit 1; }

data="$(mktemp -d)"
log="$data/server.log"
"$SERVER" --listen 127.0.0.1:0 --data-dir "$data/server" --access-token-ttl 3600 >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
for _ in $(seq 50); do grep -q 'listening on' "$log" && break; sleep 0.1; done
port="$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")"
base="http://127.0.0.1:$port"

token="$(curl -sf -X POST "$base/auth/sign-up" \
  -d '{"email":"bench@example.com","password":"benchmark password","firstName":"Bench"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["accessToken"])')"
cat >"$data/post.lua" <<LUA
wrk.method = "POST"
wrk.body = '{"name":"Bench workspace"}'
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer $token"
LUA

echo "server pid $pid on $base; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
wrk -t1 -c4 -d"${DURATION}s" --latency -s "$data/post.lua" "$base/api/workspaces"
