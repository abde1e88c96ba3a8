#!/usr/bin/env bash
# Prints the conversion's figures: the parts in memory (Google Benchmark),
# then `lgz scramble` beside `cp` on the same made-up sources, as whole
# processes, median of several runs: the ratio, the cost of making the target
# durable, peak memory and the growth from 16 to 256 MiB. Figures only: it
# never fails on time.
#
#   benchmarks/run.sh [BUILD_DIR]          (build/bench unless given)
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
make_source=$build_dir/benchmarks/lgz_make_source

for tool in "$lgz" "$make_source" "$build_dir/benchmarks/lgz_benchmarks"; do
  [[ -x $tool ]] || { echo "missing $tool: build with 'cmake --preset bench && cmake --build --preset bench'" >&2; exit 1; }
done
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run 'scripts/install-deps.sh --bench'" >&2; exit 1; }
done

mkdir -p "$data"
have_tmpfs=false
mkdir -p "$tmpfs" 2>/dev/null && have_tmpfs=true
cleanup() { rm -rf "$data" "$tmpfs"; }
trap cleanup EXIT

# The median of `runs` runs of each command, in milliseconds, one line each.
# Every run starts with no target and with nothing left to write back to disk.
medians() {
  local remove=$1
  shift
  local csv log
  csv=$(mktemp)
  log=$(mktemp)
  if ! hyperfine -N --style none --warmup 2 --runs "$runs" --prepare "sh -c 'rm -f $remove; sync'" \
    --export-csv "$csv" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi
  awk -F, 'NR > 1 { printf "%.1f\n", $4 * 1000 }' "$csv"
  rm -f "$csv" "$log"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", bytes / 1048576 }'; }

peak_rss_mib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { printf "%.1f", $2 / 1024 }'
}

# Seconds spent in fdatasync and fsync, as strace times them: the median of
# the runs, in milliseconds.
durability_ms() {
  local source=$1 target=$2 trace
  trace=$(mktemp)
  for _ in $(seq "$runs"); do
    rm -f "$target"
    sync
    strace -f -T -e trace=fdatasync,fsync -o "$trace" "$lgz" scramble "$source" >/dev/null
    awk -F'[<>]' '/sync\(/ { sum += $(NF - 1) } END { printf "%.1f\n", sum * 1000 }' "$trace"
  done | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
  rm -f "$trace"
}

# Lengths scale with the size, so that every source holds the most strings a
# file can count, 32766; 1 000 to 3 000 characters make about 64 MiB.
echo "Generating the sources in $data ..."
"$make_source" "$data/S16.TXT" 250 750
"$make_source" "$data/S64.TXT" 1000 3000
"$make_source" "$data/S256.TXT" 4000 12000

echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "Linux $(uname -r), $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1 /proc/loadavg)"
echo
echo "## The parts in memory"
"$build_dir/benchmarks/lgz_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '^(Benchmark|-|BM_.*_median)'

source64=$data/S64.TXT
# Figures of a wrong conversion would mean nothing: the file must read back.
"$lgz" scramble "$source64" >/dev/null
"$lgz" unscramble "$data/S64.lgz" | cmp -s - "$source64" || { echo "S64.lgz does not read back as S64.TXT" >&2; exit 1; }
echo
echo "## 64 MiB ($(mib "$source64") MiB), median of $runs runs"
out=$(medians "$data/S64.lgz $data/copy.TXT" \
  "$lgz scramble $source64" "cp $source64 $data/copy.TXT" "sh -c 'cp $source64 $data/copy.TXT && sync -d $data/copy.TXT'")
mapfile -t disk <<<"$out"
echo "| on disk ($(findmnt -no FSTYPE -T "$data")) | ms |"
echo "|---|---|"
echo "| lgz scramble | ${disk[0]} |"
echo "| cp | ${disk[1]} |"
echo "| cp, then fdatasync of the copy | ${disk[2]} |"
echo "| **lgz / cp** | **$(ratio "${disk[0]}" "${disk[1]}")** |"
echo "| lgz / (cp + fdatasync) | $(ratio "${disk[0]}" "${disk[2]}") |"
if command -v strace >/dev/null; then
  sync_ms=$(durability_ms "$source64" "$data/S64.lgz")
  echo "| lgz: of which fdatasync + fsync of the folder (strace) | $sync_ms |"
  echo "| lgz less the time in those two calls, / cp | $(ratio "$(awk -v a="${disk[0]}" -v b="$sync_ms" 'BEGIN { print a - b }')" "${disk[1]}") |"
fi
if $have_tmpfs; then
  cp "$source64" "$tmpfs/S64.TXT"
  out=$(medians "$tmpfs/S64.lgz $tmpfs/copy.TXT" "$lgz scramble $tmpfs/S64.TXT" "cp $tmpfs/S64.TXT $tmpfs/copy.TXT")
  mapfile -t memory <<<"$out"
  echo "| on tmpfs, where flushing costs nothing: lgz scramble | ${memory[0]} |"
  echo "| on tmpfs: cp | ${memory[1]} |"
  echo "| on tmpfs: **lgz / cp** | **$(ratio "${memory[0]}" "${memory[1]}")** |"
  rm -f "$tmpfs/S64.TXT"
fi

echo
echo "## Growth, on disk, median of $runs runs"
echo "| source | MiB | lgz ms | cp ms | lgz / cp | lgz ms per MiB | peak RSS MiB |"
echo "|---|---|---|---|---|---|---|"
for size in 16 64 256; do
  source=$data/S$size.TXT
  out=$(medians "$data/S$size.lgz $data/copy.TXT" "$lgz scramble $source" "cp $source $data/copy.TXT")
  mapfile -t growth <<<"$out"
  size_mib=$(mib "$source")
  rss=$(peak_rss_mib "$lgz" scramble "$source")
  echo "| S$size.TXT | $size_mib | ${growth[0]} | ${growth[1]} | $(ratio "${growth[0]}" "${growth[1]}") |" \
    "$(ratio "${growth[0]}" "$size_mib") | $rss |"
  rm -f "$data/S$size.lgz" "$data/copy.TXT"
done
