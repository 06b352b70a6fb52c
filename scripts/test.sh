#!/usr/bin/env bash
# Builds everything and runs every test: unit tests and scenario files.
# `scripts/test.sh asan` does the same under AddressSanitizer and
# UndefinedBehaviorSanitizer; `scripts/test.sh clang` builds and tests with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
bash scripts/deps.sh "$preset"
jobs="$(nproc)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
