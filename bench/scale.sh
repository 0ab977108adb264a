#!/usr/bin/env bash
# Times the built tool against a separately started test server on generated data:
#   1. list over 20,000 project versions (200 pages): wall time and peak RSS
#   2. list --include-vulnerabilities over 100 project versions with 30,000 analysis lookups: time per
#      lookup, beside wrk -t1 -c1 on one analysis URL of the same server
#   3. save of one ~50 MB vulnerability answer: wall time and peak RSS
# Each figure is the median of RUNS runs (default 5). Usage: bench/scale.sh [BUILD_DIR]
# (BUILD_DIR holds velmoran_analysis, velmoran_test_server and bench/velmoran_bench_generate).
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
tool=$build/velmoran_analysis
server_binary=$build/velmoran_test_server
generate=$build/bench/velmoran_bench_generate
for program in "$tool" "$server_binary" "$generate"; do
  [[ -x $program ]] || { echo "scale.sh: $program is not built" >&2; exit 1; }
done
command -v wrk > /dev/null || { echo "scale.sh: wrk is not installed" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "scale.sh: /usr/bin/time is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'stop_background; rm -rf "$work"' EXIT

# Starts the server on the data file and sets base_url.
start_server() {
  "$server_binary" --data "$1" --port 0 > "$work/server.out" 2>&1 &
  background_pid=$!
  for _ in $(seq 100); do
    base_url=$(sed -n 's/^listening on //p' "$work/server.out")
    [[ -n $base_url ]] && return 0
    sleep 0.1
  done
  echo "scale.sh: the test server did not start:" >&2
  cat "$work/server.out" >&2
  exit 1
}

# Runs the tool with /usr/bin/time in the work folder; prints "WALL_SECONDS MAX_RSS_KB".
timed_tool() {
  (cd "$work/cwd" && env -i PATH="$PATH" HOME="$work/cwd" velmoran_api_url="$base_url" \
    velmoran_api_key=bench-key velmoran_frontend_url=https://ui.example ZARN_VELMORAN_UTILS_CONSOLE_LOG=off \
    /usr/bin/time -f '%e %M' -o "$work/time.out" "$tool" "$@" > "$work/tool.out" 2> "$work/tool.err") || {
    echo "scale.sh: velmoran_analysis $* failed:" >&2
    tail -5 "$work/tool.err" >&2
    exit 1
  }
  tail -1 "$work/time.out"
}

# Runs the tool RUNS times; prints "median wall, median peak RSS (MB)".
repeat_tool() {
  local walls=() rss=()
  for _ in $(seq "$runs"); do
    [[ ${1:-} == save ]] && rm -rf "$work/store"
    read -r wall kb < <(timed_tool "$@")
    walls+=("$wall")
    rss+=("$kb")
  done
  printf '%s %s\n' "$(printf '%s\n' "${walls[@]}" | median)" \
    "$(printf '%s\n' "${rss[@]}" | median | awk '{ printf "%.1f", $1 / 1024 }')"
}

wrk_us_per_request() {
  wrk -t1 -c1 -d5s -H 'X-Api-Key: bench-key' "$1" | awk '/Non-2xx/ { bad = 1 } /Requests\/sec:/ { rate = $2 }
    END { if (bad || rate == 0) exit 1; printf "%.1f", 1e6 / rate }'
}

mkdir -p "$work/cwd"
echo "load: $(uptime)"

# 1. 20,000 project versions in 200 pages.
"$generate" projects 20000 > "$work/projects.json"
start_server "$work/projects.json"
read -r wall rss < <(repeat_tool list)
lines=$(wc -l < "$work/tool.out")
echo "list, 20000 project versions: median wall ${wall} s, peak RSS ${rss} MB ($lines output lines)"
stop_background

# 2. 100 project versions x 100 vulnerabilities x 3 components = 30,000 analysis lookups.
"$generate" findings 100 100 3 > "$work/findings.json"
start_server "$work/findings.json"
analysis_url="$base_url/v1/analysis?project=b0000000-0000-4000-8000-000000000000"
analysis_url+="&component=c0000000-0000-4000-8000-000000000000&vulnerability=70000000-0000-4000-8000-000000000000"
lookups=() wrks=()
for _ in $(seq "$runs"); do
  read -r wall _ < <(timed_tool list --include-vulnerabilities)
  lookups+=("$(awk -v w="$wall" 'BEGIN { printf "%.1f", w * 1e6 / 30000 }')")
  wrks+=("$(wrk_us_per_request "$analysis_url")")
done
lookup=$(printf '%s\n' "${lookups[@]}" | median)
wrk_us=$(printf '%s\n' "${wrks[@]}" | median)
echo "list --include-vulnerabilities, 30000 lookups: median ${lookup} us/lookup, wrk ${wrk_us} us/request," \
  "ratio $(awk -v a="$lookup" -v b="$wrk_us" 'BEGIN { printf "%.2f", a / b }') (runs: ${lookups[*]} / wrk ${wrks[*]})"
stop_background

# 3. One ~50 MB vulnerability answer through save.
"$generate" large-answer $((50 << 20)) > "$work/large.json"
start_server "$work/large.json"
answer_mb=$(curl -s -H 'X-Api-Key: bench-key' "$base_url/v1/vulnerability/project/b0000000-0000-4000-8000-000000000000" |
  wc -c | awk '{ printf "%.1f", $1 / 1048576 }')
read -r wall rss < <(repeat_tool save --analysis-store "$work/store")
files=$(find "$work/store" -type f | wc -l)
echo "save, ${answer_mb} MB answer: median wall ${wall} s, peak RSS ${rss} MB" \
  "($(awk -v r="$rss" -v a="$answer_mb" 'BEGIN { printf "%.2f", r / a }')x the answer; $files files written)"
stop_background
echo "load: $(uptime)"
