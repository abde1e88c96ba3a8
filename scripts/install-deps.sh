#!/usr/bin/env bash
# Installs the Debian packages that lgz needs and that this machine lacks,
# with sudo when not run as root. Without options: what building and testing
# need (./run, ./test, make). The options add the packages of the checks
# beyond the tests:
#   --fuzz       clang and its libFuzzer runtime      (make fuzz)
#   --analysis   clang-tidy and cppcheck               (make analysis)
#   --bench      Google Benchmark, GNU time, gettext   (make bench)
#   --package    lintian and hardening-check           (the test debian_package)
#   --windows    the MinGW-w64 cross compiler, GoogleTest's sources, Wine,
#                librsvg for the icon, wixl, msitools and faketime for the
#                MSI (make windows)
#   --exchange   the translators' tools that the test exchange_tools_test
#                runs lgz's files through: gettext, Qt's lconvert, the
#                translate toolkit, Python
#   --ci         --fuzz, --analysis, --package and --exchange (all the checks
#                at once)
set -euo pipefail

packages=(make cmake g++ pkgconf libgtest-dev libgmock-dev qt6-base-dev qt6-svg-dev xvfb xauth xdotool x11-apps imagemagick
  fonts-dejavu-core desktop-file-utils dpkg-dev file dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0)
fuzz_packages=(clang libclang-rt-14-dev)
analysis_packages=(clang-tidy cppcheck)
bench_packages=(libbenchmark-dev time gettext)
package_packages=(lintian devscripts)
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64 librsvg2-bin wixl msitools faketime)
exchange_packages=(gettext qt6-l10n-tools translate-toolkit python3)
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=("${fuzz_packages[@]}") ;;
    --analysis) packages+=("${analysis_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    --package) packages+=("${package_packages[@]}") ;;
    --windows) packages+=("${windows_packages[@]}") ;;
    --exchange) packages+=("${exchange_packages[@]}") ;;
    --ci) packages+=("${fuzz_packages[@]}" "${analysis_packages[@]}" "${package_packages[@]}" "${exchange_packages[@]}") ;;
    *) echo "install-deps.sh: unknown option $option (--fuzz, --analysis, --bench, --package, --windows, --exchange, --ci)" >&2
      exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Please install as root: apt-get install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
