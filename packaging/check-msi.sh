#!/usr/bin/env bash
# Makes the MSI of a configured windows build (the target msi) twice and
# checks that the two are the same, byte for byte; then installs it under
# Wine, in a Wine prefix and a home of its own in a temporary folder, as
# `msiexec /i lgz.msi /qn` would on Windows: the files are in
# C:\Program Files\lgz as the build made them, lgz.exe --version runs from
# there, the window's Start-menu shortcut is there when the window is; and
# `msiexec /x lgz.msi /qn` removes them all, the folder too. Every Wine
# command has a time limit, so that a Wine that hangs fails the check.
# Exit 77 (a skip) when wixl, msitools, faketime or Wine is missing:
# scripts/install-deps.sh --windows installs them.
#   packaging/check-msi.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
skip() {
  echo "MSI check skipped: $1 (scripts/install-deps.sh --windows)"
  exit 77
}
for tool in wixl msibuild faketime wineserver; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[[ -x "$wine" ]] || skip "no 64-bit Wine"
targets=$(cmake --build "$build" --target help)
grep -qx '\.\.\. msi' <<<"$targets" || skip "the build has no target msi: configure it again"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
msi="$build/lgz-$version-windows-x86_64.msi"
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_DATA_HOME="$work/home/.local/share" WINEDEBUG=-all
# No Mono or Gecko installers, and no menu entries or icons of the
# shortcut on this machine's own desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
trap 'timeout 60 wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
run_wine() {
  local limit=$1
  shift
  timeout --kill-after=10 "$limit" "$wine" "$@"
}

cmake --build "$build" --target msi >/dev/null
cp "$msi" "$work/first.msi"
# Another second, so that whatever takes the time would show.
sleep 1
cmake --build "$build" --target msi >/dev/null
cmp -s "$work/first.msi" "$msi" || fail "two makings of $msi differ"

files="$build/msi/files"
expected=(lgz.exe LICENSE README.md)
window=no
if grep -qx '\.\.\. encrypt_language_files_win32' <<<"$targets"; then
  window=yes
  expected+=(encrypt-language-files.exe)
fi

run_wine 300 wineboot -i >/dev/null 2>&1 || fail "wineboot cannot make a Wine prefix"
windows_msi="Z:${msi//\//\\}"
run_wine 120 msiexec /i "$windows_msi" /qn || fail "msiexec /i $msi /qn failed"
installed="$WINEPREFIX/drive_c/Program Files/lgz"
made=""
if [[ -d "$installed" ]]; then
  made=$(cd "$installed" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
fi
want=$(printf '%s\n' "${expected[@]}" | sort | tr '\n' ' ')
[[ "$made" == "$want" ]] || fail "C:\\Program Files\\lgz holds \"$made\", not \"$want\""
for file in "${expected[@]}"; do
  cmp -s "$files/$file" "$installed/$file" || fail "C:\\Program Files\\lgz\\$file is not the file of the build"
done
first_line=$(run_wine 60 'C:\Program Files\lgz\lgz.exe' --version | head -n 1 | tr -d '\r' || true)
[[ "$first_line" == "lgz $version" ]] || fail "lgz.exe --version from C:\\Program Files\\lgz says \"$first_line\""

# Wine puts the Start menu of all users into the user's own; either will do.
shortcuts() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Encrypt Language Files.lnk' | wc -l; }
if [[ $window == yes ]]; then
  (($(shortcuts) == 1)) || fail "no Start-menu shortcut of the window"
else
  (($(shortcuts) == 0)) || fail "a Start-menu shortcut of a window that the MSI does not hold"
fi

run_wine 120 msiexec /x "$windows_msi" /qn || fail "msiexec /x $msi /qn failed"
[[ ! -e "$installed" ]] || fail "msiexec /x left C:\\Program Files\\lgz: $(find "$installed" -mindepth 1 -printf '%P ')"
(($(shortcuts) == 0)) || fail "msiexec /x left the Start-menu shortcut"

if ((status == 0)); then
  echo "MSI check passed: $msi (window: $window)"
fi
exit "$status"
