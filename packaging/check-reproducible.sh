#!/usr/bin/env bash
# Builds the Debian packages twice, from two copies of this tree in folders
# of other names and depths, each as another person would: another home
# with another git identity and remote, no DEBFULLNAME, DEBEMAIL or
# SOURCE_DATE_EPOCH, another umask, time zone and locale. Then compares the
# two builds' packages: their control fields, the mode, owner, size and time
# of every entry, every file byte for byte, and the members of the .deb
# files as they are packed; and checks that no package names either folder,
# home or identity. Each build is the default preset without the tests, on
# CMAKE_BUILD_PARALLEL_LEVEL jobs (2 unless set): three and a half minutes
# on two cores, which is why `make reproducible` and CI run it, not
# ./test. Exit 77 (a skip) when dpkg-deb or ar is missing.
#   packaging/check-reproducible.sh
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
for tool in dpkg-deb ar; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# One build: FOLDER, then the builder's name, address, umask, time zone and
# locale. The packages land in FOLDER/packages.
build() {
  local folder=$1 name=$2 address=$3 mask=$4 zone=$5 locale=$6
  local home="$folder-home"
  mkdir -p "$folder" "$home"
  tar -C "$source" --anchored --exclude=./build --exclude=./.git --exclude=./.cache -cf - . | tar -C "$folder" -xf -
  cat >"$home/.gitconfig" <<EOF
[user]
	name = $name
	email = $address
[remote "origin"]
	url = https://git.example.net/${address%@*}/lgz.git
EOF
  echo "building in $folder as $name"
  (
    cd "$folder"
    umask "$mask"
    env -u DEBFULLNAME -u DEBEMAIL -u SOURCE_DATE_EPOCH HOME="$home" GIT_CONFIG_NOSYSTEM=1 TZ="$zone" LC_ALL="$locale" \
      bash -c "cmake --preset default -DLGZ_BUILD_TESTS=OFF && cmake --build --preset default -j $jobs &&
        cpack --config build/default/CPackConfig.cmake -G DEB -B packages" >"$folder.log" 2>&1
  ) || { tail -n 30 "$folder.log"; echo "FAIL: the build in $folder failed"; exit 1; }
}

one="$work/one"
another="$work/another/checkout/of/lgz"
build "$one" "Ann Builder" ann@one.example.org 022 UTC C.UTF-8
build "$another" "Bo Packager" bo@another.example.net 077 Pacific/Auckland C

debs=$(cd "$one/packages" && ls -- *.deb)
[[ "$debs" == "$(cd "$another/packages" && ls -- *.deb)" ]] || fail "the builds made other packages: $debs"
# What each build's packages hold, side by side: per package its control
# fields, its entries with their modes, owners, sizes and times, and its
# files.
for deb in $debs; do
  package=${deb%%_*}
  for side in one another; do
    folder=${!side}
    mkdir -p "$work/held/$side/$package"
    dpkg-deb -f "$folder/packages/$deb" >"$work/held/$side/$package.control"
    dpkg-deb -c "$folder/packages/$deb" >"$work/held/$side/$package.entries"
    dpkg-deb -x "$folder/packages/$deb" "$work/held/$side/$package"
  done
  diff "$work/held/"{one,another}"/$package.control" || fail "$deb: the control fields differ"
  diff "$work/held/"{one,another}"/$package.entries" || fail "$deb: modes, owners, sizes, times or names differ"
  diff -r "$work/held/"{one,another}"/$package" || fail "$deb: the files differ"
  # The members of the .deb archive, their timestamps, order and compression
  # too; not the archive's own headers, in which CPack 3.25 gives each member
  # the mode that the umask left it.
  members=$(ar t "$one/packages/$deb")
  [[ "$members" == "$(ar t "$another/packages/$deb")" ]] || fail "$deb: other members"
  for member in $members; do
    cmp -s <(ar p "$one/packages/$deb" "$member") <(ar p "$another/packages/$deb" "$member") ||
      fail "$deb: the same contents, but other bytes in $member"
  done
done

# What the builders' setups could have put into a package.
leaks=$(grep -rlF -e "$work" -e "Ann Builder" -e ann@one.example.org -e "Bo Packager" -e bo@another.example.net \
  -e git.example.net "$work/held" || true)
[[ -z "$leaks" ]] || fail "a builder's path or identity in: $leaks"

[[ $status -eq 0 ]] && echo "two builds made the same packages: ${debs//$'\n'/ }"
exit $status
