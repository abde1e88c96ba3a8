#!/usr/bin/env bash
# The Windows step of CI: lgz.exe and the test programs built by MinGW-w64,
# the tests run under Wine, the zip and the MSI, and the static analysis of
# the Windows code.
# Where the cross compiler or Wine cannot be installed, it says so and is
# skipped; a failing build, test or analysis fails it.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  echo "Windows step skipped: $1" >&2
  exit 0
}

scripts/install-deps.sh --windows || skip "the MinGW-w64 cross compiler and Wine could not be installed"
command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "no MinGW-w64 cross compiler (x86_64-w64-mingw32-g++-posix)"
[[ -x /usr/lib/wine/wine64 ]] || command -v wine64 >/dev/null || skip "no 64-bit Wine to run the tests"

cmake --preset windows
cmake --build --preset windows
ctest --preset windows
cpack --preset windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
zip=build/windows/lgz-$version-windows-x86_64.zip
members=$(cmake -E tar tf "$zip")
programs=(lgz.exe)
# The Win32 window, where this tree builds it.
targets=$(cmake --build --preset windows --target help)
if grep -qx '\.\.\. encrypt_language_files_win32' <<<"$targets"; then
  programs+=(encrypt-language-files.exe)
fi
for member in "${programs[@]}" LICENSE README.md include/lgz/reader.h lib/cmake/lgz/lgzConfig.cmake; do
  grep -qx "lgz-[^/]*/$member" <<<"$members" || { echo "$member is missing from $zip" >&2; exit 1; }
done
# The MSI, made twice and compared, installed and removed under Wine; 77 is
# its skip, where its tools are missing, which it explains.
msi_status=0
packaging/check-msi.sh build/windows || msi_status=$?
((msi_status == 0 || msi_status == 77)) || exit 1
scripts/static-analysis.sh build/windows
