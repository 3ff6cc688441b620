#!/usr/bin/env bash
# Two collab_harness windows (offscreen), signed in as two members of one workspace, edit one
# document through a fresh tarnwick-server: Ada seeds it and puts her caret in the title, Bob
# types at the end. Each window's screenshot shows the other's caret with its name.
# Usage: tests/docs/collab/harness-demo.sh [build dir] [output folder]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../../build}" && pwd)"
out="$(mkdir -p "${2:-.}" && cd "${2:-.}" && pwd)"
work="$(mktemp -d)"
"$build/server/tarnwick-server" --listen 127.0.0.1:0 --rooms-listen 127.0.0.1:0 --data-dir "$work/data" \
  >"$work/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
api="http://127.0.0.1:$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")"
rooms="127.0.0.1:$(sed -n 's/.*rooms on ws:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")"

json() { python3 -c "import json,sys; print(json.load(sys.stdin)[\"$1\"])"; }
ada=$(curl -sf -X POST "$api/auth/sign-up" \
  -d '{"email":"ada@example.com","password":"ada password 1","firstName":"Ada"}' | json accessToken)
bob=$(curl -sf -X POST "$api/auth/sign-up" \
  -d '{"email":"bob@example.com","password":"bob password 1","firstName":"Bob"}' | json accessToken)
ws=$(curl -sf -X POST "$api/api/workspaces" -H "Authorization: Bearer $ada" -d '{"name":"Team"}' | json id)
code=$(curl -sf -X POST "$api/api/workspaces/$ws/invites" -H "Authorization: Bearer $ada" \
  -d '{"role":"member"}' | json code)
curl -sf -X POST "$api/api/workspaces/join" -H "Authorization: Bearer $bob" -d "{\"code\":\"$code\"}" >/dev/null

harness="$build/tests/docs/collab/collab_harness"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
common=(--api "$api" --rooms "$rooms" --room "${ws}__doc-notes" --theme light)
"$harness" "${common[@]}" --email ada@example.com --password "ada password 1" --name Ada --color "#e11d48" \
  --seed '# Meeting notes\n\nAgenda: ship the rooms\n\nNotes from Bob:' --cursor 7 --act-after 2500 \
  --screenshot "$out/collab-ada.png" --shot-after 4800 >"$work/ada.log" 2>&1 &
sleep 0.5
"$harness" "${common[@]}" --email bob@example.com --password "bob password 1" --name Bob --color "#2563eb" \
  --cursor 52 --type " looks good" --act-after 2200 \
  --screenshot "$out/collab-bob.png" --shot-after 4300 >"$work/bob.log" 2>&1 &
wait %2 %3
echo "Ada's document:"; grep -v XDG_RUNTIME "$work/ada.log"
echo "Bob's document:"; grep -v XDG_RUNTIME "$work/bob.log"
echo "screenshots: $out/collab-ada.png $out/collab-bob.png"
