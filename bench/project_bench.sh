#!/usr/bin/env bash
# The project benchmark: 50 000 well-stream pairs (1000 wells x 50 streams),
# 3650 daily steps with the rate changing every day, Hunt (1999), outputs
# written; rillmark-project on one thread and on every core against the
# numpy loop (scipy erfc/erfcx and fftconvolve per pair, one core; the two
# side by side), with the peak resident memory of each run and of runs with
# fewer pairs and with every pair's series written.
#
# Usage: bash bench/project_bench.sh BUILD-FOLDER [WORK-FOLDER] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
work=${2:-/tmp/rillmark-project-bench}
runs=${3:-3}
program=$build/app/rillmark-project
cores=$(nproc)

make_project() {  # folder wells streams
  [ -f "$1/project.yml" ] || /usr/bin/python3 "$here/project_bench_make.py" "$1" --wells "$2" --streams "$3"
}

# Prints "seconds peak-kilobytes" of one run.
timed() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null
  cat "$work/time.txt"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

mkdir -p "$work"
make_project "$work/p50k" 1000 50
make_project "$work/p10k" 1000 10

# One core against one core: the numpy loop and the one-thread run at the
# same time, each pinned to a core of its own, so that both see the same
# machine (its load and clock drift between runs made in turn).
echo "numpy loop and rillmark-project --threads 1 side by side, 50000 pairs:"
: >"$work/ratios.txt"
for round in $(seq "$runs"); do
  /usr/bin/time -f "%e" -o "$work/numpy_time.txt" \
    taskset -c 1 /usr/bin/python3 "$here/project_numpy_loop.py" "$work/p50k" >/dev/null &
  numpy_pid=$!
  one=$(timed taskset -c 2 "$program" --threads 1 --out "$work/out" "$work/p50k/project.yml" | cut -d' ' -f1)
  wait "$numpy_pid"
  numpy=$(cat "$work/numpy_time.txt")
  ratio=$(awk -v a="$numpy" -v b="$one" 'BEGIN {printf "%.2f", a / b}')
  echo "$ratio" >>"$work/ratios.txt"
  echo "  round $round: numpy loop $numpy s, rillmark-project $one s, ratio $ratio"
done
echo "  median ratio $(median <"$work/ratios.txt")"

for threads in 1 "$cores"; do
  : >"$work/times.txt"
  for _ in $(seq "$runs"); do
    timed "$program" --threads "$threads" --out "$work/out" "$work/p50k/project.yml" >>"$work/times.txt"
  done
  t=$(cut -d' ' -f1 "$work/times.txt" | median)
  m=$(cut -d' ' -f2 "$work/times.txt" | sort -n | tail -1)
  echo "rillmark-project, 50000 pairs, $threads threads: median $t s of $runs runs, peak $((m / 1024)) MiB"
done

echo "peak memory on $cores threads:"
echo "  10000 pairs:           $(($(timed "$program" --out "$work/out" "$work/p10k/project.yml" | cut -d' ' -f2) / 1024)) MiB"
echo "  50000 pairs:           $(($(timed "$program" --out "$work/out" "$work/p50k/project.yml" | cut -d' ' -f2) / 1024)) MiB"
echo "  10000 pairs, --series: $(($(timed "$program" --series --out "$work/out" "$work/p10k/project.yml" | cut -d' ' -f2) / 1024)) MiB"
echo "  50000 pairs, --series: $(($(timed "$program" --series --out "$work/out" "$work/p50k/project.yml" | cut -d' ' -f2) / 1024)) MiB"
ls -l "$work/out/pair_series.csv"
rm -f "$work/out/pair_series.csv"
