#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the unit tests in a sanitizer build (build-asan/), the end-to-end tests against build/brim, and a short run of
# every fuzz target (build-fuzz/, scripts/fuzz.sh), then the Windows programs under Wine (scripts/windows.sh,
# tests/wine/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIM_SANITIZE=ON -DBRIM_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"

# intercept_tls_get_addr=0: the sanitizer's tracking of dynamic thread-local storage misreads the slots of
# libraries loaded at run time (the Lua runtime, the GL driver) and crashes its own leak check at exit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Both suites run even when the first fails; the command fails if either did.
status=0
ctest --test-dir build -L e2e --output-on-failure --timeout 300 -j "$jobs" || status=1
ctest --test-dir build-asan -L unit --output-on-failure --timeout 300 -j "$jobs" || status=1
# Every parser of outside input under libFuzzer for 20 s (about 3.5 minutes in all): the inputs of crashes
# fixed earlier are among the seeds, so one that comes back fails here.
scripts/fuzz.sh all 20 || status=1
# The 64-bit Windows programs, cross-built (the libraries are built from Debian's sources once, into a cache
# outside the tree), run under Wine beside the Linux program.
{ scripts/windows.sh x64 && tests/wine/run.sh build/brim build-windows-x64/dist/brim.exe; } || status=1
exit $status
