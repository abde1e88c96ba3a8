#!/usr/bin/env bash
# Installs the Debian packages that building and testing lgz need and that
# this machine lacks; with --ci also those of the analysis and fuzzing steps,
# with --bench those of `make bench`.
set -euo pipefail

packages=(cmake make g++ pkgconf libgtest-dev libgmock-dev qt6-base-dev qt6-svg-dev xvfb xauth xdotool x11-apps imagemagick
  fonts-dejavu-core desktop-file-utils dpkg-dev file)
if [[ "${1:-}" == "--ci" ]]; then
  packages+=(clang libclang-rt-14-dev clang-tidy cppcheck)
fi
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(libbenchmark-dev hyperfine time strace)
fi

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
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
