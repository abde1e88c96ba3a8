#!/usr/bin/env bash
# Scrambles the sample language sources with lgz in a scratch copy and shows
# one of them read back.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/default}
lgz="$build_dir/cli/lgz"
work="$build_dir/samples"
rm -rf "$work"
mkdir -p "$work"
cp samples/*.TXT samples/*.txt "$work"/
"$lgz" scramble "$work"/*.TXT "$work"/*.txt
echo
echo "FR.lgz read back with 'lgz unscramble':"
"$lgz" unscramble "$work/FR.lgz"
