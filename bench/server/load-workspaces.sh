#!/usr/bin/env bash
# Load figure for tarnwick-server: GET /api/workspaces with a valid token, 32 connections, 20 s.
# Usage: bench/server/load-workspaces.sh [build-dir] [seconds]
# Prints wrk's summary (requests/s, latency percentiles), the server's CPU time per request and
# its peak resident memory.
set -euo pipefail
BUILD_DIR="${1:-build}"
DURATION="${2:-20}"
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
for name in Acme Globex Initech; do
  curl -sf -X POST "$base/api/workspaces" -H "Authorization: Bearer $token" -d "{\"name\":\"$name\"}" >/dev/null
done

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
echo "server pid $pid on $base; RSS before load: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status);" \
  "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
before="$(cpu_ticks)"
wrk -t2 -c32 -d"${DURATION}s" --latency -H "Authorization: Bearer $token" "$base/api/workspaces" | tee "$data/wrk.txt"
after="$(cpu_ticks)"
requests="$(awk '/requests in/ {print $1}' "$data/wrk.txt")"
# CPU time per request is steadier than requests/s on a machine shared with other work.
echo "server CPU per request: $(python3 -c "print(f'{($after - $before) / $(getconf CLK_TCK) / $requests * 1e6:.1f} us')")"
echo "peak RSS (VmHWM): $(awk '/VmHWM/ {print $2, $3}' /proc/$pid/status)"
