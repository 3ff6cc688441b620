#!/usr/bin/env bash
# Runs the room server benchmark (room-bench.mjs) against the build's tarnwick-server.
# Usage: bench/rooms/run-room-bench.sh [build dir] [relay|idle|load ...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
shift || true
server="$build/server/tarnwick-server"
[ -x "$server" ] || { echo "build $server first" >&2; exit 1; }
# 2,000 client sockets in one node process for the idle rooms.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || ulimit -n 8192
exec node "$here/room-bench.mjs" "$server" "$@"
