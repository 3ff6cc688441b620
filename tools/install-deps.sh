#!/usr/bin/env bash
# Installs what building, running and testing Tarnwick needs, and only what is missing.
# Safe to run again: Debian packages already present are skipped, npm peers are installed
# from their lockfile only when the lockfile changed.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  # the style checks of `make test`
  clang-format python3
  # Qt 6 and its QML modules
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-websockets-dev qt6-httpserver-dev qt6-svg-dev qt6-5compat-dev qtkeychain-qt6-dev
  qt6-multimedia-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-window
  qml6-module-qtquick-layouts qml6-module-qtquick-templates qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qtqml qml6-module-qtqml-models
  qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qt5compat-graphicaleffects
  # libraries
  libsqlite3-dev sqlite3 libssl-dev libsodium-dev nlohmann-json3-dev libcmark-gfm-dev libcmark-gfm-extensions-dev
  libboost-dev libcurl4-openssl-dev
  # voice input: the recording is Ogg Opus
  libopus-dev
  # tests and benchmarks
  libbenchmark-dev xvfb xauth wrk dbus-daemon
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

# Node.js and npm are wanted as commands, not as particular packages: machines often carry
# a vendor build of nodejs that bundles npm, and Debian's npm package conflicts with it.
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

# Node peers used by interoperability tests and benchmarks (yjs and friends).
if [ -f tests/peers/package-lock.json ]; then
  stamp=tests/peers/node_modules/.lock-stamp
  if [ ! -f "$stamp" ] || ! cmp -s tests/peers/package-lock.json "$stamp"; then
    (cd tests/peers && npm ci --no-audit --no-fund --loglevel=error)
    cp tests/peers/package-lock.json "$stamp"
  fi
fi
