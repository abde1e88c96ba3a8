#!/usr/bin/env bash
# Opens the window on the sample language sources: they are copied beside the
# built program, whose folder is where the window starts.
set -euo pipefail
build_dir=${1:-build/default}
program_folder="$build_dir/window"
cp samples/*.TXT samples/*.txt "$program_folder"/

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MESSAGE
No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window cannot
open here. The samples are in $program_folder; convert them with the command
line program instead, for example:

  $build_dir/cli/lgz scramble $program_folder/FR.TXT
  $build_dir/cli/lgz unscramble $program_folder/FR.lgz

or run scripts/run-samples.sh $build_dir for all of them.
MESSAGE
  exit 1
fi
echo "Opening the window on $program_folder; double-click a file to convert it."
exec "$program_folder/encrypt-language-files"
