#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display of its own, on the
# first display number that is free, and ends the display afterwards.
#   under_xvfb.sh WINE PROGRAM [ARGUMENT...]
# Without Xvfb it says so and ends with 77, which CTest counts as skipped.
# The program is ended after 120 seconds, so that a Wine that hangs does not
# hold up the run.
set -euo pipefail
wine=$1
shift
command -v Xvfb >/dev/null || { echo "skipped: no Xvfb (Debian package xvfb) to show the window on" >&2; exit 77; }

display=
for number in $(seq 90 189); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then
    display=$number
    break
  fi
done
[[ -n "$display" ]] || { echo "skipped: no free X display number between 90 and 189" >&2; exit 77; }

Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
# Another run may have taken the number meanwhile: then this Xvfb ends.
for _ in $(seq 100); do
  [[ -e /tmp/.X11-unix/X$display ]] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb could not start on :$display" >&2; exit 1; }
  sleep 0.05
done
[[ -e /tmp/.X11-unix/X$display ]] || { echo "Xvfb did not answer on :$display" >&2; exit 1; }

DISPLAY=":$display" timeout --kill-after=10 120 "$wine" "$@"
