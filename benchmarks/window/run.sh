#!/usr/bin/env bash
# Prints how the window's lists cope with huge folders, beside Qt's plain
# views in the same run: a folder of 100 000 files, half of them language
# sources in mixed letter case, and a folder of 100 000 subfolders; then the
# conversion of a 256 MiB source from the window. Figures only: it never
# fails on time.
#
#   benchmarks/window/run.sh [BUILD_DIR]          (build/bench unless given)
#
# LGZ_BENCH_DIR sets where the folders are made (a fresh temporary folder,
# removed at the end); LGZ_BENCH_ENTRIES the entries in each (100000).
set -euo pipefail

build_dir=$(realpath "${1:-build/bench}")
entries=${LGZ_BENCH_ENTRIES:-100000}
program=$build_dir/benchmarks/window/window_benchmark
[[ -x $program ]] || { echo "missing $program: build with -DLGZ_BUILD_BENCHMARKS=ON" >&2; exit 1; }

data=$(mktemp -d "${LGZ_BENCH_DIR:-${TMPDIR:-/tmp}}/lgz-window-bench.XXXXXX")
trap 'rm -rf "$data"' EXIT
mkdir "$data/files" "$data/folders" "$data/conversion"

# Every other file a source, its extension in one of three spellings; the
# others look like sources at first glance but are not.
(cd "$data/files" && awk -v n="$entries" 'BEGIN {
  split("TXT txt Txt", sources, " "); split("doc lgz TXT.old", others, " ")
  for (i = 0; i < n; i++) {
    if (i % 2 == 0) printf "Lang%06d.%s\n", i, sources[(i / 2) % 3 + 1]
    else printf "lang%06d.%s\n", i, others[int(i / 2) % 3 + 1]
  }
}' | xargs touch)
(cd "$data/folders" && seq -f 'Folder%06g' "$entries" | xargs mkdir)

QT_QPA_PLATFORM=offscreen "$program" "$data/files" "$data/folders" "$data/conversion"
