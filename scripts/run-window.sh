#!/usr/bin/env bash
# `make run`: builds and opens the window on the sample language sources in
# samples/, where the files it scrambles land beside them (git ignores them).
# Without a display that answers it says so before the long build, builds
# only lgz, shows the commands that do the same work on a copy of the
# samples, and ends with status 1 and the reason.
#   scripts/run-window.sh [PRESET]   (default: default)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
build_dir="build/$preset"

# Why the window cannot open here, or nothing when it can.
display_problem() {
  if [[ -n "${DISPLAY:-}" ]]; then
    timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1 || echo "the display DISPLAY=$DISPLAY does not answer"
  elif [[ -n "${WAYLAND_DISPLAY:-}" ]]; then
    local socket="$WAYLAND_DISPLAY"
    [[ "$socket" == /* ]] || socket="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket"
    [[ -S "$socket" ]] || echo "the display WAYLAND_DISPLAY=$WAYLAND_DISPLAY does not exist"
  else
    echo "neither DISPLAY nor WAYLAND_DISPLAY is set"
  fi
}

problem=$(display_problem)
if [[ -n "$problem" ]]; then
  echo "No usable display ($problem): the window cannot open here; lgz does the same work:" >&2
  cat >&2 <<COMMANDS

  $build_dir/cli/lgz scramble SOURCE.TXT...   # writes SOURCE.lgz beside each source
  $build_dir/cli/lgz unscramble FILE.lgz      # shows a scrambled file as a language source

Building lgz, then both on a copy of the samples (scripts/run-samples.sh):
COMMANDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" --target lgz
  scripts/run-samples.sh "$build_dir"
  echo >&2
  echo "The window did not open: no usable display ($problem)." >&2
  exit 1
fi

cmake --preset "$preset"
cmake --build --preset "$preset"
echo "Opening the window on samples/; double-click a file to scramble it."
exec "$build_dir/window/encrypt-language-files" samples
