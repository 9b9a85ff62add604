#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ (clang, AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs one target, or every target one after the other, for SECONDS each (default 20).
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
# Each run starts from the seeds in tests/fuzz/corpus/TARGET/ (where the inputs of fixed crashes are kept) and
# adds what it finds to build-fuzz/corpus/TARGET/, so later runs go on from there. A crash leaves its input in
# build-fuzz/artifacts/ and makes the command fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

target=${1:-all}
seconds=${2:-20}

targets=()
for source in tests/fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  if [ "$target" = all ] || [ "$target" = "$name" ]; then targets+=("$name"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz target named $target; the targets are: $(basename -s .cpp tests/fuzz/*.cpp | tr '\n' ' ')" >&2
  exit 2
fi

# -O1 keeps the runs fast; the Debug type keeps assertions (of stb_image_resize, among others) on.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS=-O1 \
  -DCMAKE_CXX_FLAGS=-O1 -DBRIM_FUZZ=ON -DBRIM_TESTS=OFF -DBRIM_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
summary=()
for name in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus" build-fuzz/artifacts
  log=build-fuzz/fuzz-$name.log
  # A low priority: the fuzzers share the machine with builds and tests.
  if nice -n 15 "build-fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$name-" \
      "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    result="no crash"
  else
    result="FAILED (see $log and build-fuzz/artifacts/)"
    status=1
    grep -m 5 -E 'ERROR|runtime error|deadly|Test unit written' "$log" >&2 || true
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  summary+=("$(printf '%-10s %12s runs in %s s: %s' "$name" "${runs:-?}" "$seconds" "$result")")
done
printf 'fuzz %s\n' "${summary[@]}"
exit $status
