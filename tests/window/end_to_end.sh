#!/usr/bin/env bash
# The window program in a fresh Xvfb server, driven with xdotool by mouse and
# keyboard as a user would, each scrambled file compared byte for byte with
# what lgz writes for the same source:
#   1. a copy beside the samples, in a folder whose name is Latin-1, not
#      UTF-8, starts on its own folder; a double-click on the first file
#      converts it;
#   2. installed (cmake --install to a prefix of its own) and started in a
#      prepared working folder, it lists that folder: Tab, then Return,
#      converts its first file, whose name is Latin-1, not UTF-8;
#   3. given a folder, it opens there and follows the disk: a source made
#      while shown is converted by a double-click on the first row, and once
#      it is removed the same double-click converts the next one;
#   4. through AT-SPI, as a screen reader drives it: a list item pressed is
#      converted, and the status bar and the item say what was written
#      (skipped, with its reason, where AT-SPI or its Python binding is
#      missing).
# Screenshots of each step go to WORK.
#   end_to_end.sh PROGRAM LGZ SAMPLES WORK BUILD_DIR
set -euo pipefail
program=$1 lgz=$2 samples=$3 work=$4 build=$5

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: '$tool' is not installed (scripts/install-deps.sh installs xvfb, xdotool and imagemagick)"
    exit 77
  fi
done

rm -rf "$work"
copy="$work/"$'pr\xF6gram'
mkdir -p "$copy" "$work/expected" "$work/home" "$work/shown"
cp "$program" "$copy/"
cp "$samples"/*.TXT "$samples"/*.txt "$copy/"
cmake --install "$build" --prefix "$work/prefix" >/dev/null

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

fail() { echo "$*"; exit 1; }

# Starts the window in folder $1 with the arguments that follow; sets
# $window and $window_pid.
start() {
  local folder=$1
  shift
  (cd "$folder" && exec env QT_QPA_PLATFORM=xcb "$@" >>"$work/program.log" 2>&1) &
  window_pid=$!
  pids+=("$window_pid")
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$window_pid" --name '^Encrypt Language Files$' |
    head -n 1) || fail "the window did not appear: $(cat "$work/program.log")"
}

stop() {
  # Ctrl+Q closes the window, and the program ends with it.
  xdotool windowfocus --sync "$window" key ctrl+q
  for _ in $(seq 50); do kill -0 "$window_pid" 2>/dev/null || return 0; sleep 0.1; done
  fail "Ctrl+Q did not end the program"
}

# Repeats the action "$2..." until the file $1 appears, for up to a minute:
# the lists fill in the background, and an action before the names are in
# hits nothing.
until_made() {
  local target=$1
  shift
  for _ in $(seq 60); do
    "$@"
    for _ in $(seq 10); do [[ -s "$target" ]] && return 0; sleep 0.1; done
  done
  ls -l "$(dirname "$target")"
  fail "no $target after trying for a minute"
}

# The first row of the file list, which starts at 186, 76.
double_click_first_row() { xdotool mousemove --window "$window" 210 86 click --repeat 2 --delay 100 1; }
# The focus starts in the folder tree; Tab goes on to the file list.
tab_then_return() { xdotool windowfocus --sync "$window" key Tab Return; }

# Converts $1 with lgz and compares the result with the window's $2.
same_as_lgz() {
  local source=$1 target=$2 name
  name=$(basename "$target")
  mkdir -p "$work/expected"
  cp "$source" "$work/expected/"
  "$lgz" -q scramble "$work/expected/$(basename "$source")"
  cmp "$target" "$work/expected/$name" || fail "the window's $name differs from lgz's"
  rm -f "$work/expected/"*
}

# 1. A copy beside the samples. The first file is DE.TXT: the list is sorted
#    by name, letter case ignored.
start / "$copy/$(basename "$program")"
import -window root "$work/1-copy-before.png"
first=$(cd "$copy" && ls -1 *.TXT *.txt | sort -f | head -n 1)
until_made "$copy/${first%???}lgz" double_click_first_row
sleep 0.5
import -window root "$work/1-copy-after.png"
same_as_lgz "$copy/$first" "$copy/${first%???}lgz"
converted=$(cd "$copy" && ls -1 *.lgz)
[[ "$converted" == "${first%???}lgz" ]] || fail "converted: $converted"
stop

# 2. Installed, started in a working folder; a Latin-1 name sorts first.
latin=$'\xE9t\xE9.TXT'
cp "$samples/FR.TXT" "$work/home/$latin"
cp "$samples/DE.TXT" "$work/home/"
start "$work/home" "$work/prefix/bin/encrypt-language-files"
until_made "$work/home/${latin%???}lgz" tab_then_return
sleep 0.5
import -window root "$work/2-installed-after.png"
same_as_lgz "$work/home/$latin" "$work/home/${latin%???}lgz"
[[ ! -e "$work/home/DE.lgz" ]] || fail "Tab, then Return converted DE.TXT too"
stop

# 3. A folder given; the list follows the disk.
cp "$samples/DE.TXT" "$samples/FR.TXT" "$work/shown/"
start / "$work/prefix/bin/encrypt-language-files" "$work/shown"
import -window root "$work/3-folder-before.png"
until_made "$work/shown/DE.lgz" double_click_first_row
cp "$samples/FR.TXT" "$work/shown/AAA.TXT"
until_made "$work/shown/AAA.lgz" double_click_first_row
import -window root "$work/3-folder-made.png"
same_as_lgz "$work/shown/AAA.TXT" "$work/shown/AAA.lgz"
rm "$work/shown/AAA.TXT" "$work/shown/DE.lgz"
until_made "$work/shown/DE.lgz" double_click_first_row
import -window root "$work/3-folder-removed.png"
same_as_lgz "$work/shown/DE.TXT" "$work/shown/DE.lgz"
stop

# 4. Through AT-SPI, on a session bus of its own.
assistive="skipped"
python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then python=$candidate; break; fi
done
launcher=/usr/libexec/at-spi-bus-launcher
if [[ -z "$python" ]]; then
  assistive="skipped: no Python with the AT-SPI binding (python3-gi, gir1.2-atspi-2.0)"
elif [[ ! -x $launcher ]] || ! command -v dbus-run-session >/dev/null; then
  assistive="skipped: AT-SPI or D-Bus is missing (at-spi2-core, dbus)"
else
  mkdir -p "$work/assistive"
  cp "$samples/FR.TXT" "$work/assistive/"
  export work program_under_test="$work/prefix/bin/encrypt-language-files" python launcher
  export script="$(dirname "$0")/assistive.py"
  dbus-run-session -- bash -c '
    set -euo pipefail
    "$launcher" --launch-immediately 2>>"$work/atspi.log" &
    # The window looks for the accessibility bus once, at its start: it must
    # be there by then, or the window is never seen.
    for _ in $(seq 100); do
      dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
      sleep 0.1
    done
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program_under_test" "$work/assistive" >>"$work/program.log" 2>&1 &
    window_pid=$!
    status=0
    "$python" "$script" "$work/assistive" FR.TXT || status=$?
    kill "$window_pid" 2>/dev/null || true
    exit "$status"' 2>>"$work/atspi.log" | tee "$work/assistive.log" || fail "AT-SPI: $(cat "$work/assistive.log")"
  same_as_lgz "$work/assistive/FR.TXT" "$work/assistive/FR.lgz"
  assistive="pressed through AT-SPI"
fi

echo "the window converted byte for byte as lgz does: beside its copy, installed in a working folder" \
  "(a Latin-1 name, by keyboard), in a folder given, following the disk, and $assistive; screenshots in $work"
