#!/usr/bin/env bash
# Runs qmllint over every QML file of the application's modules, against the modules the build
# wrote to <build>/qml; any warning fails. .qmllint.ini at the root says which categories are off.
# Usage: check-qmllint.sh <build folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?usage: check-qmllint.sh <build folder>}" && pwd)"
qmllint="$(command -v qmllint6 || true)"
[ -n "$qmllint" ] || qmllint=/usr/lib/qt6/bin/qmllint
cd "$root"
mapfile -t files < <(git ls-files -- 'src/*.qml')
# Each file is linted as part of its module: the module's folder in the build holds its qmldir
# and type information, and the other modules are found on the import path.
"$qmllint" -I "$build/qml" "${files[@]}"
echo "${#files[@]} QML files clean"
