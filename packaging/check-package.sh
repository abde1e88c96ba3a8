#!/usr/bin/env bash
# Makes the Debian package of a configured and built tree and checks it as
# Debian would: lintian reports no error or warning, every program passes
# hardening-check and carries no debug information, the manual pages are
# compressed, the copyright and changelog are there and they, the package
# and the help name one maintainer. Exit 77 (a skip for CTest) when lintian or
# hardening-check is missing: scripts/install-deps.sh --package installs them.
#   packaging/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in lintian hardening-check dpkg-deb readelf; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/install-deps.sh --package)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A package folder of its own, so that a package made by hand stays as it is.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
deb=$(echo "$work"/out/lgz_*.deb)
[[ -f "$deb" ]] || { echo "cpack made no package"; exit 1; }

status=0
fail() { echo "FAIL: $*"; status=1; }

lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
((lintian_status == 0)) || fail "lintian reports errors or warnings"

dpkg-deb -x "$deb" "$work/root"
# One maintainer throughout: the control field, the copyright's contact, the
# changelog's signature and the address that the help sends bug reports to.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" != *localhost* && "$maintainer" != *.invalid* ]] || fail "maintainer $maintainer is no real address"
grep -qxF "Upstream-Contact: $maintainer" "$work/root/usr/share/doc/lgz/copyright" ||
  fail "the copyright names another contact than $maintainer"
zcat "$work/root/usr/share/doc/lgz/changelog.gz" | grep -qF " -- $maintainer  " ||
  fail "the changelog is signed by another than $maintainer"
bugs=$("$work/root/usr/bin/lgz" --help | sed -n 's/^Report bugs to: //p')
[[ "<$bugs>" == "${maintainer##* }" ]] || fail "lgz --help sends bug reports to $bugs, not to $maintainer"

while IFS= read -r -d '' file; do
  [[ $(head -c 4 "$file" | od -An -c | tr -d ' ') == 177ELF ]] || continue
  # Debian 12's C library start files carry no control-flow marks, so no
  # program of that release can have them: that check is left out.
  hardening-check --quiet --nocfprotection "$file" || fail "hardening-check: ${file#"$work/root"}"
  if readelf -S "$file" | grep -qE '\.debug_|\.comment'; then fail "not stripped: ${file#"$work/root"}"; fi
done < <(find "$work/root" -type f -perm -u+x -print0)

# The help names a web page, or the README where the package puts it.
home=$("$work/root/usr/bin/lgz" --help | sed -n 's/^lgz home page: <\(.*\)>$/\1/p')
[[ $home == https://* || -f $home ]] || fail "lgz --help names $home as its home, which the package does not hold"

uncompressed=$(find "$work/root/usr/share/man" -type f ! -name '*.gz')
[[ -z "$uncompressed" ]] || fail "manual pages not compressed: $uncompressed"
for file in usr/share/doc/lgz/copyright usr/share/doc/lgz/changelog.gz usr/share/man/man5/lgz.5.gz \
    usr/include/lgz/reader.h usr/lib/cmake/lgz/lgzConfig.cmake usr/lib/cmake/lgz/lgzConfigVersion.cmake; do
  [[ -f "$work/root/$file" ]] || fail "missing from the package: $file"
done

[[ $status -eq 0 ]] && echo "package $(basename "$deb") is clean"
exit $status
