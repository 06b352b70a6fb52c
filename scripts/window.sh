#!/usr/bin/env bash
# Builds the game with its window front end and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brambleon
exec ./build/release/brambleon window "$@"
