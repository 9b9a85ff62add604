#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DBRIM_TESTS=OFF -DBRIM_BENCHMARKS=OFF >/dev/null
cmake --build build --target brim
exec build/brim --version
