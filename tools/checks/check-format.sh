#!/usr/bin/env bash
# Fails when a C++ file of ours differs from what clang-format makes of it (the .clang-format at
# the root). Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' ':!:tests/peers/**')
if ((${#files[@]} == 0)); then
  echo "no C++ files found (not a git checkout?)"
  exit 1
fi
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} files formatted"
