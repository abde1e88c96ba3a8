#!/usr/bin/env bash
# Makes the Debian packages of a configured and built tree, lgz and
# liblgz-dev, and checks them as Debian would: lintian reports no error or
# warning, each holds what it must and no file is in both, liblgz-dev needs
# the lgz of its version, every program passes hardening-check and carries no
# debug information, the manual pages are compressed, each package has its
# copyright and changelog, and they, the packages and the help name one
# maintainer. Exit 77 (a skip for CTest) when lintian or hardening-check is
# missing: scripts/install-deps.sh --package installs them.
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
packages=(lgz liblgz-dev)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
made=$(cd "$work/out" && printf '%s ' *.deb)
expected=$(printf "%s_${version}_$(dpkg --print-architecture).deb " "${packages[@]}")
[[ "$made" == "$expected" ]] || { echo "cpack made $made, not $expected"; exit 1; }

status=0
fail() { echo "FAIL: $*"; status=1; }

lintian_status=0
lintian --fail-on error,warning "$work"/out/*.deb >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
((lintian_status == 0)) || fail "lintian reports errors or warnings"

# What each package must hold, below its root.
declare -A holds=(
  [lgz]="usr/bin/lgz usr/bin/encrypt-language-files usr/share/applications/encrypt-language-files.desktop
    usr/share/icons/hicolor/48x48/apps/encrypt-language-files.png
    usr/share/icons/hicolor/scalable/apps/encrypt-language-files.svg usr/share/man/man1/lgz.1.gz
    usr/share/man/man1/encrypt-language-files.1.gz usr/share/man/man5/lgz.5.gz usr/share/doc/lgz/README.md"
  [liblgz-dev]="usr/include/lgz/reader.h usr/include/lgz/format/error.h usr/include/lgz/format/settings.h
    usr/lib/liblgz-reader.a usr/lib/cmake/lgz/lgzConfig.cmake usr/lib/cmake/lgz/lgzConfigVersion.cmake
    usr/lib/cmake/lgz/lgzTargets.cmake usr/lib/cmake/lgz/LgzAddLanguageFiles.cmake")
maintainer=$(dpkg-deb -f "$work/out/lgz_"*.deb Maintainer)
[[ "$maintainer" != *localhost* && "$maintainer" != *.invalid* ]] || fail "maintainer $maintainer is no real address"
for package in "${packages[@]}"; do
  deb=$(echo "$work/out/${package}_"*.deb)
  root="$work/$package"
  dpkg-deb -x "$deb" "$root"
  (cd "$root" && find . -type f | sort) >"$work/$package.files"
  for file in ${holds[$package]} "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"; do
    [[ -f "$root/$file" ]] || fail "missing from $package: $file"
  done
  # One maintainer throughout: the control fields, each copyright's contact
  # and each changelog's signature.
  [[ $(dpkg-deb -f "$deb" Maintainer) == "$maintainer" ]] || fail "$package has another maintainer than $maintainer"
  grep -qxF "Upstream-Contact: $maintainer" "$root/usr/share/doc/$package/copyright" ||
    fail "the copyright of $package names another contact than $maintainer"
  zcat "$root/usr/share/doc/$package/changelog.gz" | grep -qF " -- $maintainer  " ||
    fail "the changelog of $package is signed by another than $maintainer"
  uncompressed=$(find "$root" -path '*/usr/share/man/*' -type f ! -name '*.gz')
  [[ -z "$uncompressed" ]] || fail "manual pages not compressed: $uncompressed"

  while IFS= read -r -d '' file; do
    [[ $(head -c 4 "$file" | od -An -c | tr -d ' ') == 177ELF ]] || continue
    # Debian 12's C library start files carry no control-flow marks, so no
    # program of that release can have them: that check is left out.
    hardening-check --quiet --nocfprotection "$file" || fail "hardening-check: ${file#"$root"}"
    if readelf -S "$file" | grep -qE '\.debug_|\.comment'; then fail "not stripped: ${file#"$root"}"; fi
  done < <(find "$root" -type f -perm -u+x -print0)
done

# Both install together: dpkg refuses a file that two packages hold.
shared=$(comm -12 "$work/lgz.files" "$work/liblgz-dev.files")
[[ -z "$shared" ]] || fail "in both packages: $shared"
# The CMake package imports the program, so the library needs it.
depends=$(dpkg-deb -f "$work/out/liblgz-dev_"*.deb Depends)
[[ ", $depends, " == *", lgz (= $version), "* ]] || fail "liblgz-dev depends on $depends, not on lgz (= $version)"

bugs=$("$work/lgz/usr/bin/lgz" --help | sed -n 's/^Report bugs to: //p')
[[ "<$bugs>" == "${maintainer##* }" ]] || fail "lgz --help sends bug reports to $bugs, not to $maintainer"
# The help names a web page, or the README where the package puts it.
home=$("$work/lgz/usr/bin/lgz" --help | sed -n 's/^lgz home page: <\(.*\)>$/\1/p')
[[ $home == https://* || -f $home ]] || fail "lgz --help names $home as its home, which the package does not hold"

[[ $status -eq 0 ]] && echo "packages ${made% } are clean"
exit $status
