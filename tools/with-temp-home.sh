#!/usr/bin/env bash
# Runs a test with HOME and the XDG folders pointed at a fresh temporary folder,
# so preferences, vaults and data folders are the test's own. Removed afterwards.
set -uo pipefail
tmp="$(mktemp -d "${TMPDIR:-/tmp}/tw-test-home.XXXXXX")"
mkdir -p "$tmp/Documents" "$tmp/.config" "$tmp/.local/share" "$tmp/.cache" "$tmp/run"
chmod 700 "$tmp/run"
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/.config" XDG_DATA_HOME="$tmp/.local/share" \
  XDG_CACHE_HOME="$tmp/.cache" XDG_RUNTIME_DIR="$tmp/run" XDG_DOCUMENTS_DIR="$tmp/Documents"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$@"
rc=$?
rm -rf "$tmp"
exit $rc
