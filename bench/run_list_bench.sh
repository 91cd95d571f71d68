#!/usr/bin/env bash
# Whole-process benchmark of the list loader against the fscanf baseline,
# on generated files of 1 M and 10 M records (5 numbers, interleaved).
# Prints the median wall time and peak memory of each, and their ratio.
#   bench/run_list_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
bin="$build/bin"
data="$build/bench-data"
mkdir -p "$data"

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

for records in 1000000 10000000; do
  file="$data/records_$records.list"
  [ -s "$file" ] || "$bin/list_generate" "$records" 5 "$file"
  cat "$file" >/dev/null # page cache warm
  size=$(stat -c %s "$file")
  if ! cmp -s <("$bin/list_load" "$file") <("$bin/list_load_fscanf" "$file"); then
    echo "outputs differ on $file" >&2
    exit 1
  fi
  for tool in list_load_fscanf list_load; do
    times=(); mems=()
    for ((r = 0; r < runs; r++)); do
      out=$( { /usr/bin/time -f '%e %M' "$bin/$tool" "$file" >/dev/null; } 2>&1 | tail -n 1)
      times+=("${out% *}"); mems+=("${out#* }")
    done
    t=$(printf '%s\n' "${times[@]}" | median)
    m=$(printf '%s\n' "${mems[@]}" | median)
    eval "t_$tool=$t; m_$tool=$m"
  done
  points_mib=$(awk -v n="$records" 'BEGIN {printf "%.1f", n * 16 / 1048576}')
  printf '%9d records (%d MB): fscanf %6.2f s %7d KiB | loader %6.2f s %7d KiB (points %s MiB) | %.1fx faster\n' \
    "$records" $((size / 1000000)) "$t_list_load_fscanf" "$m_list_load_fscanf" \
    "$t_list_load" "$m_list_load" "$points_mib" \
    "$(awk -v a="$t_list_load_fscanf" -v b="$t_list_load" 'BEGIN {print (b > 0 ? a / b : 0)}')"
done
