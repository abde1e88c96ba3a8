#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that everything a
# desktop needs is in place.
#   install_layout.sh BUILD_DIR WORK
set -euo pipefail
build=$1 prefix=$2/prefix
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
expect() { [[ -e "$prefix/$1" ]] || { echo "missing: $1"; status=1; }; }
expect bin/lgz
expect bin/encrypt-language-files
expect share/applications/encrypt-language-files.desktop
for size in 16 32 48 64 128 256; do expect "share/icons/hicolor/${size}x${size}/apps/encrypt-language-files.png"; done
expect share/icons/hicolor/scalable/apps/encrypt-language-files.svg
expect share/man/man1/lgz.1
expect share/man/man1/encrypt-language-files.1
[[ $status -eq 0 ]] || exit 1

for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/encrypt-language-files.png"
  # The PNG header's width and height, big-endian 32-bit at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ "$width" == "$size" && "$height" == "$size" ]] || { echo "$png is ${width}x${height}"; exit 1; }
done

desktop="$prefix/share/applications/encrypt-language-files.desktop"
grep -qx 'Exec=encrypt-language-files %f' "$desktop" || { echo "the desktop entry does not start the window"; exit 1; }
grep -qx 'Icon=encrypt-language-files' "$desktop" || { echo "the desktop entry lacks the icon"; exit 1; }
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
"$prefix/bin/lgz" --version | grep -q '^lgz '
# Without a display: --help and --version answer, and the window says in
# one line why it cannot open.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/encrypt-language-files" --version | grep -q '^encrypt-language-files (lgz) '
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/encrypt-language-files" --help | grep -q '^Usage: '
# A full device of the test's own rather than the machine's /dev/full, made
# in a tmpfs of a mount namespace that ends with the command; that needs
# root outside a container that forbids it.
devices=$2/devices
mkdir -p "$devices"
on_own_full_device() {
  unshare --mount --propagation private -- bash -c \
    'mount -t tmpfs -o size=4k devices "$0" && mknod "$0/full" c 1 7 && exec "$@" >"$0/full"' "$devices" "$@"
}
if why=$(on_own_full_device true 2>&1); then
  status=0
  message=$(on_own_full_device "$prefix/bin/encrypt-language-files" --help 2>&1) || status=$?
  [[ $status -eq 1 && $message == *"cannot write to standard output: No space left on device"* ]] || {
    echo "--help to a full device gave status $status and: $message"; exit 1; }
else
  echo "not checked: --help to a full device, since none can be made here: $why"
fi
status=0
message=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/encrypt-language-files" one two 2>&1) || status=$?
[[ $status -eq 2 && $message == *"encrypt-language-files: more than one folder or file given"* ]] || {
  echo "two arguments gave status $status and: $message"; exit 1; }
# A display number that no X server holds here.
dead=99
while [[ -e /tmp/.X11-unix/X$dead ]]; do dead=$((dead + 1)); done
status=0
message=$(env -u WAYLAND_DISPLAY DISPLAY=:$dead QT_QPA_PLATFORM= "$prefix/bin/encrypt-language-files" 2>&1) || status=$?
[[ $status -eq 1 && $(wc -l <<<"$message") -eq 1 && $message == *"no display answers at DISPLAY=:$dead;"* ]] || {
  echo "a dead display gave status $status and: $message"; exit 1; }
echo "installed layout complete in $prefix"
