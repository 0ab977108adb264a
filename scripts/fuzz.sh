#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined-behaviour sanitizers on) and runs
# each for N seconds, all at once, one process and one core each.
#
#   scripts/fuzz.sh [seconds] [target...]        default: 60 seconds, every target
#
# The seeds in tests/fuzz/corpus/<target>/ are only read; what the fuzzer adds goes to
# $BUILD_DIR/fuzz/corpus/<target>/, inputs that crash, hang or leak to $BUILD_DIR/fuzz/findings/<target>/,
# and each run's output to $BUILD_DIR/fuzz/<target>.log. A finding belongs in tests/fuzz/corpus/<target>/
# once it is mended, where the replay tests keep running it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
build_dir="${BUILD_DIR:-build-fuzzers}"
all_targets=(projects vulnerabilities analysis store_file dotenv log_filter json_value version_pattern)
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORAN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target velmoran_fuzzers

out="$build_dir/fuzz"
# The store target writes a file per input; memory-backed files keep that from being the bottleneck.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  dict=tests/fuzz/records.dict
  [ ! -f "tests/fuzz/$target.dict" ] || dict="tests/fuzz/$target.dict"
  # No input of a few KiB should need one allocation of 64 MiB: a larger one is a finding.
  "$out/fuzz_$target" "$out/corpus/$target" "tests/fuzz/corpus/$target" -dict="$dict" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$target/" >"$out/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done

for target in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$target.log" | grep -o '[0-9]*$' || echo "?")
  findings=$(find "$out/findings/$target" -type f | wc -l)
  printf '%-16s %12s executions  %d findings\n' "$target" "$runs" "$findings"
  ((findings == 0)) || status=1
done
exit "$status"
