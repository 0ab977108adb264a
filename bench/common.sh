# Shared by the benchmark scripts (sourced): the one background server they start, and medians.

# The background server's process, stopped by stop_background (and by the scripts' exit traps).
background_pid=
stop_background() {
  if [[ -n $background_pid ]]; then
    kill "$background_pid" 2> /dev/null || true
    wait "$background_pid" 2> /dev/null || true
    background_pid=
  fi
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
