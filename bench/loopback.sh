#!/usr/bin/env bash
# The tool's two headline figures against nginx on loopback, every process pinned to one CPU:
#   1. whole run of `list --include-vulnerabilities` on a ~50 MB vulnerability answer (wall time, rate,
#      peak RSS), beside the typed yardstick (bench/typed_simdjson.hpp) parsing the same bytes;
#   2. per request over LOOKUPS sequential analysis lookups (default 5,000) of one `list
#      --include-vulnerabilities` run, beside a bare libcurl easy-handle loop over the same URLs.
# Runs alternate between the programs; each figure is the median of RUNS runs (default 5).
# Usage: bench/loopback.sh [BUILD_DIR [OTHER_TOOL...]]
#   BUILD_DIR holds velmoran_analysis and bench/velmoran_bench_{generate,yardstick,curl_loop} (a Release
#   build; bench/README.md says how); each OTHER_TOOL is another velmoran_analysis binary (or a script that
#   runs one) timed in alternation with the first, so that a change is measured side by side.
# Environment: RUNS, CPU (the CPU to pin to; default the last), ANSWER_BYTES (default 50 MiB),
#   ANSWER (without-components, the default: the answer's vulnerabilities have no components, so the run is
#   the reading alone; or with-components: every component is also looked up), LOOKUPS, CASES (default
#   "1 2": which of the two figures to measure).
# Needs nginx, taskset and /usr/bin/time; nothing here runs in CI.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$(cd "${1:-build-bench}" && pwd)
tools=("$build/velmoran_analysis")
for other in "${@:2}"; do tools+=("$(realpath "$other")"); done
runs=${RUNS:-5}
cpu=${CPU:-$(($(nproc) - 1))}
answer_bytes=${ANSWER_BYTES:-$((50 << 20))}
answer_shape=${ANSWER:-without-components}
lookups=${LOOKUPS:-5000}
cases=${CASES:-1 2}
generate=$build/bench/velmoran_bench_generate
yardstick=$build/bench/velmoran_bench_yardstick
curl_loop=$build/bench/velmoran_bench_curl_loop
for program in "${tools[@]}" "$generate" "$yardstick" "$curl_loop"; do
  [[ -x $program ]] || { echo "loopback.sh: $program is not built" >&2; exit 1; }
done
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x $nginx ]] || { echo "loopback.sh: nginx is not installed (Debian package nginx-light)" >&2; exit 1; }
command -v taskset > /dev/null || { echo "loopback.sh: taskset is not installed (util-linux)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "loopback.sh: /usr/bin/time is not installed (Debian package time)" >&2; exit 1; }
case $answer_shape in
  without-components | with-components) ;;
  *) echo "loopback.sh: ANSWER is without-components or with-components" >&2; exit 1 ;;
esac

work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers run as another user
trap 'stop_background; rm -rf "$work"' EXIT

# Serves the folder's files as application/json on a free port, one worker pinned to the CPU; sets base_url.
start_nginx() {
  local root=$1 port
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 40000))
    cat > "$work/nginx.conf" << EOF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx.err warn;
events { worker_connections 64; }
http {
  access_log off;
  types { }
  default_type application/json;
  sendfile on;
  tcp_nodelay on;
  keepalive_requests 1000000;
  keepalive_timeout 300s;
  client_body_temp_path $work/tmp/body;
  proxy_temp_path $work/tmp/proxy;
  fastcgi_temp_path $work/tmp/fastcgi;
  uwsgi_temp_path $work/tmp/uwsgi;
  scgi_temp_path $work/tmp/scgi;
  server {
    listen 127.0.0.1:$port;
    root $root;
  }
}
EOF
    mkdir -p "$work/tmp"
    taskset -c "$cpu" "$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/nginx.err" &
    background_pid=$!
    for _ in $(seq 50); do
      if curl -sf -o /dev/null "http://127.0.0.1:$port/v1/project"; then
        base_url="http://127.0.0.1:$port"
        return 0
      fi
      kill -0 "$background_pid" 2> /dev/null || break
      sleep 0.1
    done
    stop_background
  done
  echo "loopback.sh: nginx did not start:" >&2
  cat "$work/nginx.err" >&2
  exit 1
}

# Runs a tool's list --include-vulnerabilities pinned to the CPU; prints "WALL_SECONDS MAX_RSS_KB CPU_SECONDS"
# (user and system time together).
timed_list() {
  (cd "$work/cwd" && env -i PATH="$PATH" HOME="$work/cwd" velmoran_api_url="$base_url" \
    velmoran_api_key=bench-key velmoran_frontend_url=https://ui.example ZARN_VELMORAN_UTILS_CONSOLE_LOG=off \
    /usr/bin/time -f '%e %M %U %S' -o "$work/time.out" taskset -c "$cpu" "$1" list --include-vulnerabilities \
    > "$work/tool.out" 2> "$work/tool.err") || {
    echo "loopback.sh: $1 list --include-vulnerabilities failed:" >&2
    tail -5 "$work/tool.err" >&2
    exit 1
  }
  tail -1 "$work/time.out" | awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }'
}

tree() {
  local root=$1 uuid
  uuid=b0000000-0000-4000-8000-000000000000
  mkdir -p "$root/v1/vulnerability/project"
  "$generate" project-page > "$root/v1/project"
  "$generate" analysis > "$root/v1/analysis"
  echo "$root/v1/vulnerability/project/$uuid"
}

mkdir -p "$work/cwd"
echo "load before: $(uptime)"
echo "CPU $cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

# 1. The whole run on the large answer, beside the yardstick.
if [[ " $cases " == *" 1 "* ]]; then
answer=$(tree "$work/answer")
"$generate" "$([[ $answer_shape == with-components ]] && echo answer || echo answer-without-components)" \
  "$answer_bytes" > "$answer"
answer_size=$(stat -c %s "$answer")
start_nginx "$work/answer"
declare -A walls rss cpus
yardstick_ms=() yardstick_rss=()
for run in $(seq "$runs"); do
  for i in "${!tools[@]}"; do
    read -r wall kb cpu_s < <(timed_list "${tools[$i]}")
    walls[$i]+="$wall " rss[$i]+="$kb " cpus[$i]+="$cpu_s "
  done
  line=$(taskset -c "$cpu" "$yardstick" "$answer" --runs 3)
  yardstick_ms+=("$(sed -n 's/.*median parse \([0-9.]*\) ms.*/\1/p' <<< "$line")")
  yardstick_rss+=("$(/usr/bin/time -f '%M' taskset -c "$cpu" "$yardstick" "$answer" --runs 1 2>&1 > /dev/null | tail -1)")
done
mb=$(awk -v b="$answer_size" 'BEGIN { printf "%.1f", b / 1e6 }')
lines=$(wc -l < "$work/tool.out")
echo "1. list --include-vulnerabilities on a $mb MB answer ($answer_shape, $lines output lines), $runs runs:"
y_ms=$(printf '%s\n' "${yardstick_ms[@]}" | median)
y_rate=$(awk -v b="$answer_size" -v ms="$y_ms" 'BEGIN { printf "%.0f", b / 1e6 / (ms / 1e3) }')
y_kb=$(printf '%s\n' "${yardstick_rss[@]}" | median)
for i in "${!tools[@]}"; do
  # shellcheck disable=SC2086
  wall=$(printf '%s\n' ${walls[$i]} | median)
  # shellcheck disable=SC2086
  kb=$(printf '%s\n' ${rss[$i]} | median)
  # shellcheck disable=SC2086
  cpu_s=$(printf '%s\n' ${cpus[$i]} | median)
  awk -v name="${tools[$i]}" -v w="$wall" -v kb="$kb" -v c="$cpu_s" -v b="$answer_size" -v yr="$y_rate" \
    -v runs="${walls[$i]}" 'BEGIN { rate = b / 1e6 / w
      printf "   %s: whole run %.3f s (%.0f MB/s, %.2fx the yardstick), CPU %.2f s, peak RSS %.1f MB (%.2fx the answer); runs: %s\n", name, w, rate, rate / yr, c, kb * 1024 / 1e6, kb * 1024 / b, runs }'
done
awk -v ms="$y_ms" -v r="$y_rate" -v kb="$y_kb" -v b="$answer_size" -v runs="${yardstick_ms[*]}" \
  'BEGIN { printf "   yardstick (simdjson On-Demand into the records): parse %.1f ms (%.0f MB/s), peak RSS %.1f MB (%.2fx); runs (ms): %s\n", ms, r, kb * 1024 / 1e6, kb * 1024 / b, runs }'
stop_background
fi

# 2. Per request over the lookups, beside the bare libcurl loop on the same URLs.
if [[ " $cases " == *" 2 "* ]]; then
vulnerabilities=$(tree "$work/lookups")
"$generate" lookup-answer "$lookups" > "$vulnerabilities"
"$generate" lookup-paths "$lookups" > "$work/paths.txt"
start_nginx "$work/lookups"
requests=$((lookups + 2))  # the project page and the vulnerability answer
declare -A per_request
loop_us=()
for run in $(seq "$runs"); do
  for i in "${!tools[@]}"; do
    read -r wall _ _ < <(timed_list "${tools[$i]}")
    per_request[$i]+="$(awk -v w="$wall" -v n="$requests" 'BEGIN { printf "%.1f", w * 1e6 / n }') "
  done
  loop_us+=("$(taskset -c "$cpu" "$curl_loop" "$base_url" "$work/paths.txt" | sed -n 's/.*, \([0-9.]*\) us per request/\1/p')")
done
loop=$(printf '%s\n' "${loop_us[@]}" | median)
echo "2. $requests sequential requests ($lookups analysis lookups), $runs runs:"
for i in "${!tools[@]}"; do
  # shellcheck disable=SC2086
  us=$(printf '%s\n' ${per_request[$i]} | median)
  awk -v name="${tools[$i]}" -v us="$us" -v l="$loop" -v runs="${per_request[$i]}" \
    'BEGIN { printf "   %s: %.1f us per request (whole run / requests), %.2fx the libcurl loop; runs: %s\n", name, us, us / l, runs }'
done
echo "   bare libcurl easy loop, one connection: $loop us per request; runs: ${loop_us[*]}"
stop_background
fi
echo "load after: $(uptime)"
