#!/usr/bin/env bash
# Runs the start-up benchmark, measures the real `tarnwick` binary's peak memory after it has
# been open for a few seconds, and, under a real X server (Xvfb), the resident memory of the main
# layout at rest with an empty vault. Usage: bench/startup/run.sh [build-dir] [runs]
set -euo pipefail
build="${1:-build}"
runs="${2:-20}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
home="$(mktemp -d "${TMPDIR:-/tmp}/tw-bench-home.XXXXXX")"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents" "$home/run" && chmod 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run"

"$build/bench/startup/bench_startup" "$runs"

echo
echo "tarnwick open for 3 s:"
/usr/bin/time -f "peak RSS %M KiB" timeout -s INT 3 "$build/src/app/tarnwick" 2>&1 | grep "peak RSS" || true

echo
echo "main layout at rest under a real X server (Xvfb), empty vault, 10 s after it appeared:"
if command -v xvfb-run >/dev/null && [ -x "$build/bench/layout/bench_layout" ]; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$build/bench/layout/bench_layout" 3 --empty-vault --rest-s 10 | grep -E "^run|resident"
else
  echo "skipped: needs xvfb-run and bench_layout (cmake --build $build --target bench_layout)"
fi
