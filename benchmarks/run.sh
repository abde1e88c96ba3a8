#!/usr/bin/env bash
# Prints the conversion's figures: the parts in memory (Google Benchmark),
# then `lgz scramble` as a whole process beside the floor measured in the
# same run on the same files, median of several runs: each ratio beside its
# floor, and peak memory. Figures only: it never fails on time.
#
#   benchmarks/run.sh [BUILD_DIR]          (build/bench unless given)
#
# The floor is lgz_floor (benchmarks/floor.cc), the least any converter must
# do: read each source in 128 KiB blocks, XOR every byte, write the target;
# with --durable, lgz's promise for each file (a new file beside the target,
# flushed, renamed over it, the folder flushed) with the flushes of all files
# batched. For one large file on disk the floor is also `cp` followed by
# `sync -d` (fdatasync) of its copy.
#
# LGZ_BENCH_RUNS sets the runs per median (10), LGZ_BENCH_DIR the folder on
# disk for the sources (BUILD_DIR/bench-data), LGZ_BENCH_TMPFS a folder on a
# memory file system, where flushing to disk costs nothing (/dev/shm).
set -euo pipefail

build_dir=$(realpath "${1:-build/bench}")
runs=${LGZ_BENCH_RUNS:-10}
data=${LGZ_BENCH_DIR:-$build_dir/bench-data}
tmpfs=${LGZ_BENCH_TMPFS:-/dev/shm}/lgz-bench.$$
lgz=$build_dir/cli/lgz
floor=$build_dir/benchmarks/lgz_floor
make_source=$build_dir/benchmarks/lgz_make_source

for tool in "$lgz" "$floor" "$make_source" "$build_dir/benchmarks/lgz_benchmarks"; do
  [[ -x $tool ]] || { echo "missing $tool: build with 'cmake --preset bench && cmake --build --preset bench'" >&2; exit 1; }
done
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run 'scripts/install-deps.sh --bench'" >&2; exit 1; }
done

mkdir -p "$data/many"
have_tmpfs=false
mkdir -p "$tmpfs" 2>/dev/null && have_tmpfs=true
cleanup() { rm -rf "$data" "$tmpfs"; }
trap cleanup EXIT

# The median of `runs` runs of each command, in milliseconds, one line each.
# `prepare` runs before every run (hyperfine's --prepare).
medians() {
  local prepare=$1
  shift
  local csv log
  csv=$(mktemp)
  log=$(mktemp)
  if ! hyperfine -N --style none --warmup 2 --runs "$runs" --prepare "$prepare" --export-csv "$csv" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi
  awk -F, 'NR > 1 { printf "%.1f\n", $4 * 1000 }' "$csv"
  rm -f "$csv" "$log"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v bytes="$(du -cb "$@" | tail -1 | cut -f1)" 'BEGIN { printf "%.1f", bytes / 1048576 }'; }
peak_rss_mib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { printf "%.1f", $2 / 1024 }'
}

# One table row: the work, lgz's median, the floor's, the ratio, the goal.
row() { echo "| $1 | $2 | $3 | **$(ratio "$2" "$3")** | $4 |"; }

echo "Generating the sources in $data ..."
# 32766 strings each, the most a file can count: 1 000 to 3 000 characters
# make about 64 MiB; with a double quote every 72 characters, one "" in 73
# bytes of the file.
"$make_source" "$data/S64.TXT" 1000 3000
"$make_source" "$data/Q64.TXT" 1000 3000 32766 1 72
"$make_source" "$data/S256.TXT" 4000 12000
# 1 000 sources of 2 to 20 KiB, each of its own seed.
for i in $(seq 1000); do
  "$make_source" "$data/many/L$i.TXT" 20 80 $((40 + (i * 7919) % 330)) "$i"
done
many=("$data"/many/L*.TXT)

echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
  "Linux $(uname -r), disk $(findmnt -no FSTYPE -T "$data"), $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1 /proc/loadavg)"
echo
echo "## The parts in memory"
"$build_dir/benchmarks/lgz_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '^(Benchmark|-|BM_.*_median)'

# Figures of a wrong conversion would mean nothing: the files must read back.
for source in "$data/S64.TXT" "$data/Q64.TXT"; do
  "$lgz" scramble "$source" >/dev/null
  "$lgz" unscramble "${source%TXT}lgz" | cmp -s - "$source" || { echo "$source does not read back" >&2; exit 1; }
done

echo
echo "## lgz scramble beside its floor, median of $runs runs"
echo
echo "| work | lgz ms | floor ms | lgz / floor | goal |"
echo "|---|---|---|---|---|"
if $have_tmpfs; then
  for name in Q64 S64; do
    cp "$data/$name.TXT" "$tmpfs/$name.TXT"
    mapfile -t t < <(medians "rm -f $tmpfs/$name.lgz" "$lgz scramble $tmpfs/$name.TXT" "$floor $tmpfs/$name.TXT")
    if [[ $name == Q64 ]]; then
      row "$(mib "$tmpfs/$name.TXT") MiB, one \"\" in 73 bytes, tmpfs; floor: read, XOR, write" "${t[0]}" "${t[1]}" "1.4"
    else
      row "$(mib "$tmpfs/$name.TXT") MiB, no doubled quotes, tmpfs; floor: read, XOR, write" "${t[0]}" "${t[1]}" "1.1"
    fi
    rm -f "$tmpfs/$name".*
  done
fi
mapfile -t d < <(medians "sh -c 'rm -f $data/S64.lgz $data/copy.TXT; sync'" "$lgz scramble $data/S64.TXT" \
  "sh -c 'cp $data/S64.TXT $data/copy.TXT && sync -d $data/copy.TXT'" "$floor --durable $data/S64.TXT")
row "$(mib "$data/S64.TXT") MiB on disk, durable; floor: cp, then fdatasync of the copy" "${d[0]}" "${d[1]}" "1.2"
row "the same; floor: lgz_floor --durable" "${d[0]}" "${d[2]}" ""
cd "$data/many"
names=("${many[@]##*/}")
mapfile -t m < <(medians "sh -c 'rm -f $data/many/*.lgz; sync'" "$lgz scramble ${names[*]}" "$floor --durable ${names[*]}")
row "1 000 sources of 2–20 KiB ($(mib "${many[@]}") MiB) in one call, on disk, durable; floor: lgz_floor --durable" \
  "${m[0]}" "${m[1]}" "1.5"
mapfile -t r < <(medians "sync" "$lgz scramble ${names[*]}" "$floor --durable ${names[*]}")
row "the same, replacing existing targets" "${r[0]}" "${r[1]}" ""
cd - >/dev/null

echo
echo "## Peak memory (maximum resident set size)"
echo
echo "| work | lgz MiB | goal |"
echo "|---|---|---|"
echo "| one source of $(mib "$data/S256.TXT") MiB | $(peak_rss_mib "$lgz" scramble "$data/S256.TXT") | under 8 |"
echo "| one source of $(mib "$data/S64.TXT") MiB | $(peak_rss_mib "$lgz" scramble "$data/S64.TXT") | under 8 |"
echo "| 1 000 sources of 2–20 KiB in one call | $(peak_rss_mib "$lgz" scramble "${many[@]}") | under 32 |"
