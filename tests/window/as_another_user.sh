#!/usr/bin/env bash
# Runs a test program as the user nobody, for the cases that root cannot
# show (root may list and read every folder).
#   as_another_user.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIPPED: not root; the ordinary run covers these cases as this user"
  exit 77
fi
command -v setpriv >/dev/null || { echo "SKIPPED: setpriv (util-linux) is not installed"; exit 77; }
runtime=$(mktemp -d)
chown nobody "$runtime"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
