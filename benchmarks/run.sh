#!/usr/bin/env bash
# Prints the scrambling's figures: the parts in memory (Google Benchmark),
# then `lgz scramble` as a whole process beside the floor measured in the
# same run on the same files, median of several runs: each ratio beside its
# floor, and peak memory. Figures only: it never fails on time.
#
#   benchmarks/run.sh [BUILD_DIR]          (build/bench unless given)
#
# The floor is lgz_floor (benchmarks/floor.cc), the least any scrambler must
# do: read each source in 128 KiB blocks, XOR every byte, write the target;
# for quoted strings also lgz_record_floor (benchmarks/record_floor.cc), the
# same one record at a time as the format has them, with the same bytes out.
# lgz_floor --durable keeps lgz's promise for each file (a new file beside
# the target, flushed, renamed over it, the folder flushed) with the flushes
# of all files batched. For one large file on disk the floor is also `cp` followed by
# `sync -d` (fdatasync) of its copy.
#
# LGZ_BENCH_RUNS sets the runs per median (10), LGZ_BENCH_DIR the folder on
# disk for the sources (BUILD_DIR/bench-data), LGZ_BENCH_TMPFS a folder on a
# memory file system, where flushing to disk costs nothing (/dev/shm),
# LGZ_BENCH_LGZ another lgz program to measure (an older build, to compare).
set -euo pipefail
export LC_ALL=C

build_dir=$(realpath "${1:-build/bench}")
runs=${LGZ_BENCH_RUNS:-10}
data=${LGZ_BENCH_DIR:-$build_dir/bench-data}
tmpfs=${LGZ_BENCH_TMPFS:-/dev/shm}/lgz-bench.$$
lgz=${LGZ_BENCH_LGZ:-$build_dir/cli/lgz}
floor=$build_dir/benchmarks/lgz_floor
record_floor=$build_dir/benchmarks/lgz_record_floor
make_source=$build_dir/benchmarks/lgz_make_source

for tool in "$lgz" "$floor" "$record_floor" "$make_source" "$build_dir/benchmarks/lgz_benchmarks"; do
  [[ -x $tool ]] || { echo "missing $tool: build with 'cmake --preset bench && cmake --build --preset bench'" >&2; exit 1; }
done
for tool in /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run 'scripts/install-deps.sh --bench'" >&2; exit 1; }
done

mkdir -p "$data/many"
have_tmpfs=false
mkdir -p "$tmpfs" 2>/dev/null && have_tmpfs=true
cleanup() { rm -rf "$data" "$tmpfs"; }
trap cleanup EXIT

# Runs the commands (command lines) by turns, `runs` times each after two
# rounds of warm-up, with `prepare` before every run, and prints the median
# time of each in milliseconds, then for each command after the first the
# paired ratios first / that one, as their median and quartiles ("1.02
# (0.98–1.05)"): a round's commands run close together, so that the load of
# a shared machine weighs on both alike, and each round starts with the next
# command, so that none always runs first, after the preparation, or last.
# What the commands print is not shown: the sources were checked before.
paired() {
  local prepare=$1
  shift
  local times round turn command start end
  times=$(mktemp -d)
  for ((round = -2; round < runs; round++)); do
    for ((turn = 0; turn < $#; turn++)); do
      command=$(((round + 2 + turn) % $#))
      eval "$prepare"
      local line=("$@")
      start=$EPOCHREALTIME
      eval "${line[command]}" >/dev/null 2>&1
      end=$EPOCHREALTIME
      ((round < 0)) || awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }' >>"$times/$command"
    done
  done
  for command in $(seq 0 $(($# - 1))); do median <"$times/$command"; done
  for command in $(seq 1 $(($# - 1))); do paste "$times/0" "$times/$command" | awk '{ print $1 / $2 }' | spread; done
  rm -rf "$times"
}

# The median of the numbers read, one a line.
median() { quantiles 0.5; }
# Their median and quartiles, as "median (first-third)".
spread() { quantiles 0.5 0.25 0.75 | awk '{ printf "%s (%s–%s)\n", $1, $2, $3 }'; }
# The quantiles asked for, on one line, each between the two values around
# it, weighed by distance.
quantiles() {
  sort -g | awk -v asked="$*" '{ v[NR] = $1 }
    END {
      n = split(asked, q, " ")
      for (i = 1; i <= n; i++) {
        at = 1 + q[i] * (NR - 1); low = int(at); high = low + (at > low)
        printf "%s%.2f", (i > 1 ? " " : ""), v[low] + (at - low) * (v[high] - v[low])
      }
      print ""
    }'
}

mib() { awk -v bytes="$(du -cb "$@" | tail -1 | cut -f1)" 'BEGIN { printf "%.1f", bytes / 1048576 }'; }
peak_rss_mib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { printf "%.1f", $2 / 1024 }'
}

# One table row: the work, lgz's median, the floor's, the median paired
# ratio with its quartiles, the goal.
row() { echo "| $1 | $2 | $3 | **${4%% *}** ${4#* } | $5 |"; }

echo "Generating the sources in $data ..."
# 32766 strings each, the most a file can count: 1 000 to 3 000 characters
# make about 64 MiB; with a double quote every 72 characters, one "" in 73
# bytes of the file.
"$make_source" "$data/S64.TXT" 1000 3000
"$make_source" "$data/Q64.TXT" 1000 3000 32766 1 72
"$make_source" "$data/S256.TXT" 4000 12000
# In UTF-8, as translations into French, Russian and Japanese give it: one,
# two and three bytes to a character, every one of them checked for the
# UTF-8 warning.
"$make_source" "$data/W64.TXT" 1000 3000 32766 1 0 utf8
# The same strings in ASCII, as most sources in English are: every byte is
# looked at for text beyond ASCII. Then as unquoted items, without their
# quotes, commas and outer blanks, so that each ends at its line end.
tr '\200-\377' 'e' <"$data/S64.TXT" >"$data/A64.TXT"
tr -d '"' <"$data/A64.TXT" | tr ',' ';' | sed -E 's/^[ \t]+//; s/[ \t]+\r$/\r/' >"$data/U64.TXT"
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

# Figures of a wrong scrambling would mean nothing: the files must read back,
# the unquoted items as the same strings in quotes.
for source in "$data/S64.TXT" "$data/Q64.TXT" "$data/A64.TXT" "$data/U64.TXT" "$data/W64.TXT"; do
  "$lgz" scramble "$source" >/dev/null 2>&1
  unquote=cat
  [[ $source == */U64.TXT ]] && unquote="tr -d \""
  "$lgz" unscramble "${source%TXT}lgz" | $unquote | cmp -s - "$source" || { echo "$source does not read back" >&2; exit 1; }
done
# Nor would a floor that does not write the same bytes.
for name in S64 A64 W64; do
  mv "$data/$name.lgz" "$data/$name.lgz.lgz"
  "$record_floor" "$data/$name.TXT"
  cmp -s "$data/$name.lgz" "$data/$name.lgz.lgz" || { echo "lgz_record_floor writes other bytes than lgz" >&2; exit 1; }
  rm -f "$data/$name".lgz*
done

echo
echo "## lgz scramble beside its floor, median of $runs runs"
echo
echo "| work | lgz ms | floor ms | lgz / floor (quartiles) | goal |"
echo "|---|---|---|---|---|"
if $have_tmpfs; then
  for name in Q64 S64 A64 W64 U64; do
    cp "$data/$name.TXT" "$tmpfs/$name.TXT"
    source=$tmpfs/$name.TXT
    size=$(mib "$source")
    case $name in
      Q64)
        mapfile -t t < <(paired "rm -f $tmpfs/$name.lgz" "$lgz scramble $source" "$floor $source")
        row "$size MiB, one \"\" in 73 bytes, tmpfs; floor: read, XOR, write" "${t[@]}" "1.4" ;;
      S64 | A64 | W64)
        mapfile -t t < <(paired "rm -f $tmpfs/$name.lgz" "$lgz scramble $source" "$floor $source" \
          "$record_floor $source")
        case $name in
          S64) row "$size MiB, no doubled quotes, tmpfs; floor: read, XOR, write" "${t[0]}" "${t[1]}" "${t[3]}" "1.1" ;;
          A64) row "the same in ASCII" "${t[0]}" "${t[1]}" "${t[3]}" "1.1" ;;
          W64) row "$size MiB in UTF-8 (French, Russian, Japanese), tmpfs" "${t[0]}" "${t[1]}" "${t[3]}" "1.2" ;;
        esac
        goal=""
        [[ $name == W64 ]] && goal="1.1"
        row "the same; floor: lgz_record_floor, one record at a time" "${t[0]}" "${t[2]}" "${t[4]}" "$goal" ;;
      U64)
        mapfile -t t < <(paired "rm -f $tmpfs/$name.lgz" "$lgz scramble $source" "$floor $source")
        row "the same unquoted, one string per line ($size MiB)" "${t[@]}" "1.1" ;;
    esac
    rm -f "$tmpfs/$name".*
  done
fi
mapfile -t d < <(paired "rm -f $data/S64.lgz $data/copy.TXT; sync" "$lgz scramble $data/S64.TXT" \
  "cp $data/S64.TXT $data/copy.TXT && sync -d $data/copy.TXT" "$floor --durable $data/S64.TXT")
row "$(mib "$data/S64.TXT") MiB on disk, durable; floor: cp, then fdatasync of the copy" "${d[0]}" "${d[1]}" "${d[3]}" "1.2"
row "the same; floor: lgz_floor --durable" "${d[0]}" "${d[2]}" "${d[4]}" ""
cd "$data/many"
names=("${many[@]##*/}")
mapfile -t m < <(paired "rm -f $data/many/*.lgz; sync" "$lgz scramble ${names[*]}" "$floor --durable ${names[*]}")
row "1 000 sources of 2–20 KiB ($(mib "${many[@]}") MiB) in one call, on disk, durable; floor: lgz_floor --durable" \
  "${m[@]}" "1.5"
mapfile -t r < <(paired "sync" "$lgz scramble ${names[*]}" "$floor --durable ${names[*]}")
row "the same, replacing existing targets" "${r[@]}" ""
cd - >/dev/null

# The translators' formats: 30 000 strings to PO and back, each beside
# msgcat reading and writing the same PO. On the memory file system where
# there is one, since msgcat does not flush its file to disk and lgz does.
echo
echo "## lgz export and import beside msgcat, 30 000 strings, median of $runs runs"
echo
if command -v msgcat >/dev/null; then
  exchange=$data/exchange
  $have_tmpfs && exchange=$tmpfs/exchange
  mkdir -p "$exchange"
  "$make_source" "$exchange/EN.raw" 20 80 30000 7
  "$make_source" "$exchange/FR.raw" 20 80 30000 8
  # PO holds UTF-8: the strings in ASCII.
  for name in EN FR; do tr '\200-\377' 'e' <"$exchange/$name.raw" >"$exchange/$name.TXT"; done
  export_line="$lgz export --reference $exchange/EN.TXT $exchange/FR.TXT -o $exchange/fr.po"
  import_line="$lgz import --reference $exchange/EN.TXT $exchange/fr.po -o $exchange/BACK.TXT"
  eval "$export_line" && eval "$import_line"
  # Figures of a round trip that loses strings would mean nothing.
  "$lgz" -q scramble "$exchange/FR.TXT" && "$lgz" -q scramble "$exchange/BACK.TXT"
  cmp -s "$exchange/FR.lgz" "$exchange/BACK.lgz" || { echo "the imported source is not the translation" >&2; exit 1; }
  echo "| work | lgz ms | msgcat ms | lgz / msgcat | goal |"
  echo "|---|---|---|---|---|"
  mapfile -t e < <(paired "" "$export_line" "msgcat $exchange/fr.po -o $exchange/cat.po")
  row "export to PO ($(mib "$exchange/fr.po") MiB); msgcat of that PO" "${e[@]}" "1.5"
  mapfile -t i < <(paired "" "$import_line" "msgcat $exchange/fr.po -o $exchange/cat.po")
  row "import of that PO" "${i[@]}" "1.5"
  rm -rf "$exchange"
else
  echo "(no msgcat: scripts/install-deps.sh --bench installs gettext)"
fi

echo
echo "## Builds, start-up and cores"
echo
echo "| work | lgz ms | yardstick ms | ratio (quartiles) | goal |"
echo "|---|---|---|---|---|"
# A project of 100 sources in one lgz_add_language_files target, built with
# the lgz installed from this build, beside one call of lgz for all 100
# (durable, as lgz is without --no-sync).
if [[ -z ${LGZ_BENCH_LGZ:-} ]] && command -v cmake >/dev/null; then
  project=$data/project
  mkdir -p "$project/src" "$project/alone"
  cmake --install "$build_dir" --prefix "$project/prefix" >/dev/null
  cp "${many[@]:0:100}" "$project/src/"
  {
    echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(bench_project CXX)'
    echo 'find_package(lgz 1 REQUIRED)'
    echo "lgz_add_language_files(language_files OUTPUT_DIRECTORY lang SOURCES ${names[*]:0:100})"
  } >"$project/src/CMakeLists.txt"
  cmake -S "$project/src" -B "$project/build" "-DCMAKE_PREFIX_PATH=$project/prefix" >/dev/null
  cmake --build "$project/build" >/dev/null
  one_call="cd $project/src && $lgz scramble --output-dir=$project/alone ${names[*]:0:100}; cd - >/dev/null"
  mapfile -t b < <(paired "sync" "touch $project/src/*.TXT && cmake --build $project/build" "$one_call")
  row "100 sources in one lgz_add_language_files target, all changed: cmake --build; beside one lgz call for all, durable, on disk" \
    "${b[@]}" "3"
  mapfile -t b < <(paired "sync" "touch $project/src/${names[0]} && cmake --build $project/build" "$one_call")
  row "the same, one source changed" "${b[@]}" "1"
fi
if $have_tmpfs; then
  # Start-up: a 10-byte source, 100 runs in a row, beside cp of the same.
  printf '1\r\nabcd\r\n' >"$tmpfs/T.TXT"
  mapfile -t s < <(paired "" "for i in {1..100}; do $lgz scramble $tmpfs/T.TXT; done" \
    "for i in {1..100}; do cp $tmpfs/T.TXT $tmpfs/T.lgz; done")
  row "100 runs of lgz scramble of a 10-byte source, tmpfs; beside cp of it" "${s[@]}" "1.15"
fi
# Cores: 10 000 sources (the 1 000 above, in ten folders), one call, on 1
# processor and on 8; the ratio is the time on 1 over the time on 8.
if (($(nproc) >= 8)) && command -v taskset >/dev/null; then
  for where in tmpfs disk; do
    [[ $where == tmpfs ]] && ! $have_tmpfs && continue
    top=$tmpfs/cores
    [[ $where == disk ]] && top=$data/cores
    for copy in $(seq 10); do mkdir -p "$top/$copy" && cp "${many[@]}" "$top/$copy/"; done
    cd "$top"
    mapfile -t c < <(paired "rm -f */*.lgz; sync" "taskset -c 0 $lgz scramble */*.TXT" "taskset -c 0-7 $lgz scramble */*.TXT")
    goal=4
    [[ $where == disk ]] && goal=2
    row "10 000 sources of 2–20 KiB in one call, $where; on 1 processor, beside on 8 (the ratio: how much faster)" \
      "${c[0]}" "${c[1]}" "${c[2]}" "$goal"
    cd - >/dev/null
    rm -rf "$top"
  done
fi

echo
echo "## Peak memory (maximum resident set size)"
echo
echo "| work | lgz MiB | goal |"
echo "|---|---|---|"
echo "| one source of $(mib "$data/S256.TXT") MiB | $(peak_rss_mib "$lgz" scramble "$data/S256.TXT") | under 8 |"
echo "| one source of $(mib "$data/S64.TXT") MiB | $(peak_rss_mib "$lgz" scramble "$data/S64.TXT") | under 8 |"
echo "| 1 000 sources of 2–20 KiB in one call | $(peak_rss_mib "$lgz" scramble "${many[@]}") | under 32 |"
