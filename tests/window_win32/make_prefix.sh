#!/usr/bin/env bash
# Makes the Wine prefix of the window's test (WINEPREFIX), at 144 dots per
# inch rather than Wine's 96, so that the test sees the design's twips laid
# out at a DPI other than the one that makes 15 twips a pixel.
#   make_prefix.sh WINE
set -euo pipefail
wine=$1
"$wine" wineboot -i
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f
