#!/usr/bin/env bash
# Starts the window program in a fresh Xvfb server, from a program folder of
# its own that holds the samples, double-clicks the first file with xdotool
# and checks the scrambled file against what lgz writes for the same source.
# Screenshots before and after go to WORK.
#   end_to_end.sh PROGRAM LGZ SAMPLES WORK
set -euo pipefail
program=$1 lgz=$2 samples=$3 work=$4

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: '$tool' is not installed (scripts/install-deps.sh installs xvfb, xdotool and imagemagick)"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work/program" "$work/expected"
cp "$program" "$work/program/"
cp "$samples"/*.TXT "$samples"/*.txt "$work/program/"
cp "$samples"/*.TXT "$samples"/*.txt "$work/expected/"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

(cd / && QT_QPA_PLATFORM=xcb "$work/program/$(basename "$program")" >"$work/program.log" 2>&1) &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Encrypt Language Files$' | head -n 1) || {
  echo "the window did not appear:"; cat "$work/program.log"; exit 1; }
# Both lists fill in the background, so this may show them still empty.
import -window root "$work/before.png"

# The first file is DE.TXT: the list is sorted by name, letter case ignored.
# Its row is the first of the file list, which starts at 186, 76. A
# double-click on the list before its names are in hits nothing, so it is
# tried again until the file appears, for up to 60 seconds in all.
first=$(cd "$work/program" && ls -1 *.TXT *.txt | sort -f | head -n 1)
target="$work/program/${first%???}lgz"
for _ in $(seq 60); do
  xdotool mousemove --window "$window" 210 86 click --repeat 2 --delay 100 1
  for _ in $(seq 10); do [[ -s "$target" ]] && break 2; sleep 0.1; done
done
[[ -s "$target" ]] || { echo "no $target after double-clicking for a minute"; ls -l "$work/program"; exit 1; }
sleep 0.5
import -window root "$work/after.png"

"$lgz" scramble "$work/expected/$first" >/dev/null
if ! cmp "$target" "$work/expected/${first%???}lgz"; then
  echo "the window's $(basename "$target") differs from lgz's"
  exit 1
fi
# Only the file that was double-clicked was converted.
converted=$(cd "$work/program" && ls -1 *.lgz)
[[ "$converted" == "$(basename "$target")" ]] || { echo "converted: $converted"; exit 1; }
echo "the window converted $first into $(basename "$target") byte for byte as lgz does; screenshots in $work"
