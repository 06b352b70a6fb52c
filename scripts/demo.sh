#!/usr/bin/env bash
# Builds the headless runner and plays the bundled demo game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brambleon
exec ./build/release/brambleon demo "$@"
