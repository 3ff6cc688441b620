#!/usr/bin/env bash
# Starts tarnwick-server on loopback (unless one already answers) and opens the application.
set -euo pipefail
BUILD_DIR="${1:-build}"
SERVER="$BUILD_DIR/server/tarnwick-server"
APP="$BUILD_DIR/src/app/tarnwick"
server_pid=""
if [ -x "$SERVER" ] && ! (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null; then
  "$SERVER" &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
fi
"$APP"
