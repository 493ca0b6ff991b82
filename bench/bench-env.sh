# Sourced by the benchmarks, after their own comment of what they measure:
#   . "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" NAME [ROUNDS [SECONDS]]
# It sets top (the repository) and build (PARVANE_BENCH_BUILD, else build/), starts the Wine
# environment NAME on a 1280x720 virtual display, sets rounds and seconds (PARVANE_BENCH_ROUNDS and
# PARVANE_BENCH_SECONDS, with ROUNDS and SECONDS as their defaults) and work, a folder removed at
# the end, and gives the functions below.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PARVANE_BENCH_BUILD:-$top/build}
. "$top/tools/wine-env.sh"
wine_env_up "$build/wine-bench" 1280x720 "$1"
rounds=${PARVANE_BENCH_ROUNDS:-${2:-}}
seconds=${PARVANE_BENCH_SECONDS:-${3:-}}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# pairs NAME MEASURE EXPRESSION WITH WITHOUT: runs the command MEASURE on WITH and on WITHOUT in
# turn, $rounds times; prints each pair and what EXPRESSION (awk, of a and b, the first words of
# the two figures) makes of it, and leaves their median in pairs_median.
pairs() {
  local name=$1 measure=$2 expression=$3 round with without value values=()
  for round in $(seq "$rounds"); do
    with=$($measure "$4")
    without=$($measure "$5")
    value=$(awk -v a="${with%% *}" -v b="${without%% *}" "BEGIN { printf \"%.3f\", $expression }")
    echo "$name round $round: ${4%.json} $with; ${5%.json} $without; $value"
    values+=("$value")
  done
  pairs_median=$(printf '%s\n' "${values[@]}" | median)
}

# rendered_rate FILE: the frames per second on the last line of a render's messages in FILE.
rendered_rate() {
  sed -n 's/^[0-9]* frames\{0,1\} written to .*, \([0-9.]*\) frames per second$/\1/p' "$1" | tail -n 1
}
