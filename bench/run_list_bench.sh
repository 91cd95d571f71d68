#!/usr/bin/env bash
# Whole-process benchmark of the list loader (list_load) against the fscanf
# baseline (list_load_fscanf) and a plain line count of the same file
# (newline_scan, the floor), on 10 M-record files of many shapes, then the
# loader alone on 100 M records.
#   bench/run_list_bench.sh [BUILD_DIR] [RUNS]
# RECORDS=N sets the records of a file (10 M); ONLY=REGEX runs the shapes
# whose label matches (and the first, which "xfirst" compares with), and
# then stops.
# Runs are paired: each round runs the three programs one after the other on
# the same file, and the ratios are the medians of the rounds' ratios, so a
# machine busy with other work slows both sides of a pair alike. "xfscanf"
# is the ratio of wall times, "cpu" that of CPU times (the loader's two
# threads counted both), which a machine crowded with other work skews
# least. The column "xfirst" is the loader's CPU time on the shape against its CPU time on
# the first shape's file (plain decimals) in the same round: how much the
# shape's form costs.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
bin="$build/bin"
data="$build/bench-data"
mkdir -p "$data"
records=${RECORDS:-10000000}

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# One run: "wall cpu peak_kib" of the program on the file.
measure() {
  local tool=$1 file=$2 out mem
  mem=$(mktemp)
  out=$( { TIMEFORMAT='%3R %3U %3S'; time /usr/bin/time -f '%M' -o "$mem" "$bin/$tool" "$file" >/dev/null; } 2>&1 | tail -n 1)
  read -r wall user sys <<<"$out"
  echo "$wall $(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}') $(cat "$mem")"
  rm -f "$mem"
}

# Shapes: a label and the list_generate options. The first is a file as
# engineers write them: 20 numbers at random, x rising to 10000 with 6
# decimals, y with 6. Each other row changes one thing.
shapes=(
  "20 numbers, random|20 random decimals=6 xdigits=4"
  "1 number|1 random decimals=6 xdigits=4"
  "3 numbers, random|3 random decimals=6 xdigits=4"
  "12 numbers, random|12 random decimals=6 xdigits=4"
  "20 numbers, round-robin|20 decimals=6 xdigits=4"
  "5 numbers, round-robin, x 4 / y 6 decimals|5"
  "6-digit numbers|20 random big decimals=6 xdigits=4"
  "3 decimals|20 random decimals=3 xdigits=4"
  "9 decimals|20 random decimals=9 xdigits=4"
  "x up to 10 integer digits|20 random decimals=6 xdigits=10"
  "tabs|20 random decimals=6 xdigits=4 tab"
  "CR LF|20 random decimals=6 xdigits=4 crlf"
  "%e (1.978140e-01)|20 random xdigits=4 format=e"
  "%g, y over nine decades|20 random xdigits=4 format=g"
  "%.17g (round trip)|20 random xdigits=4 format=g17"
  "%f %e %g %.17g mixed line by line|20 random decimals=6 xdigits=4 format=mixed"
)

printf 'Each shape %d records; medians of %d paired runs, page cache warm.\n' "$records" "$runs"
printf 'Memory bound: 16 bytes a point + 64 MiB = %d MiB.\n' $(( (records * 16 >> 20) + 64 ))
printf '%-42s %5s | %7s | %7s %7s %7s %7s | %6s | %7s %6s %6s %6s\n' shape MB fscanf loader CPU ns/rec peak scan xfscanf cpu xscan xfirst
first_loader=""
first_file=""
for shape in "${shapes[@]}"; do
  label=${shape%%|*}
  [ -z "${ONLY:-}" ] || [ "$shape" = "${shapes[0]}" ] || [[ $label =~ $ONLY ]] || continue
  read -ra opts <<<"${shape#*|}"
  file="$data/${records}_$(echo "${shape#*|}" | tr ' =' '__').list"
  [ -s "$file" ] || "$bin/list_generate" "$records" "${opts[0]}" "$file" "${opts[@]:1}"
  cat "$file" >/dev/null # page cache warm
  if ! cmp -s <("$bin/list_load" "$file") <("$bin/list_load_fscanf" "$file"); then
    echo "outputs differ on $file" >&2
    exit 1
  fi
  [ -n "$first_file" ] || first_file=$file
  fs=(); ld=(); cpu=(); mem=(); sc=(); rf=(); rc=(); rs=(); rp=()
  for ((r = 0; r < runs; r++)); do
    read -r fw fc _ <<<"$(measure list_load_fscanf "$file")"
    read -r lw lc lm <<<"$(measure list_load "$file")"
    read -r sw _ _ <<<"$(measure newline_scan "$file")"
    pc=$lc
    [ "$file" = "$first_file" ] || read -r _ pc _ <<<"$(measure list_load "$first_file")"
    fs+=("$fw"); ld+=("$lw"); cpu+=("$lc"); mem+=("$lm"); sc+=("$sw")
    rf+=("$(awk -v a="$fw" -v b="$lw" 'BEGIN {print (b > 0 ? a / b : 0)}')")
    rc+=("$(awk -v a="$fc" -v b="$lc" 'BEGIN {print (b > 0 ? a / b : 0)}')")
    rs+=("$(awk -v a="$lw" -v b="$sw" 'BEGIN {print (b > 0 ? a / b : 0)}')")
    rp+=("$(awk -v a="$lc" -v b="$pc" 'BEGIN {print (b > 0 ? a / b : 0)}')")
  done
  m() { printf '%s\n' "$@" | median; }
  t_cpu=$(m "${cpu[@]}")
  [ -n "$first_loader" ] || first_loader=$(m "${ld[@]}")
  printf '%-42s %5d | %6.2fs | %6.3fs %6.3fs %7.0f %4d MiB | %5.3fs | %6.1fx %5.1fx %5.1fx %5.2fx\n' \
    "$label" $(( $(stat -c %s "$file") / 1000000 )) "$(m "${fs[@]}")" "$(m "${ld[@]}")" "$t_cpu" \
    "$(awk -v c="$t_cpu" -v n="$records" 'BEGIN {print c * 1e9 / n}')" $(( $(m "${mem[@]}") / 1024 )) \
    "$(m "${sc[@]}")" "$(m "${rf[@]}")" "$(m "${rc[@]}")" "$(m "${rs[@]}")" "$(m "${rp[@]}")"
done

[ -z "${ONLY:-}" ] || exit 0

# 100 M records of the first shape: the loader alone (the baseline would
# take minutes a run). Its time against ten times the 10 M file's shows
# whether loading grows linearly. The file (2.4 GB) is removed afterwards.
big="$data/records_100M.list"
read -ra opts <<<"${shapes[0]#*|}"
"$bin/list_generate" $((records * 10)) "${opts[0]}" "$big" "${opts[@]:1}"
cat "$big" >/dev/null
lw=(); lm=(); sw=()
for ((r = 0; r < (runs < 3 ? runs : 3); r++)); do
  read -r w _ k <<<"$(measure list_load "$big")"
  read -r s _ _ <<<"$(measure newline_scan "$big")"
  lw+=("$w"); lm+=("$k"); sw+=("$s")
done
t=$(printf '%s\n' "${lw[@]}" | median)
k=$(printf '%s\n' "${lm[@]}" | median)
s=$(printf '%s\n' "${sw[@]}" | median)
printf '%-42s %5d | %7s | %6.2fs %7s %7s %4d MiB | %5.2fs | %7s %5.1fx\n' "100 M records, ${shapes[0]%%|*}" \
  $(( $(stat -c %s "$big") / 1000000 )) "-" "$t" "" "" $((k / 1024)) "$s" "" \
  "$(awk -v a="$t" -v b="$s" 'BEGIN {print (b > 0 ? a / b : 0)}')"
printf '100 M against 10 M records: %.1fx the time (10x is linear); bound %d MiB\n' \
  "$(awk -v a="$t" -v b="$first_loader" 'BEGIN {print (b > 0 ? a / b : 0)}')" $(( (records * 160 >> 20) + 64 ))
rm -f "$big"

# The program as a whole on the first shape's 10 M-record file.
QT_QPA_PLATFORM=offscreen "$bin/plot_program_bench" \
  "$data/${records}_$(echo "${shapes[0]#*|}" | tr ' =' '__').list" "$runs"
