#!/usr/bin/env bash
# Builds the Windows installer with Debian's makensis from a folder holding
# quorvo.exe and WebView2Loader.dll:
#   build-installer.sh <program folder> <setup.exe to write> [icon.ico]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM_DIR=$1
OUTFILE=$2
ICON=${3:-}
VERSION=$(sed -n 's/^project(quorvo VERSION \([0-9.]*\).*/\1/p' "$HERE/../../CMakeLists.txt")
args=(-V2 -WX -DVERSION="$VERSION" -DPROGRAM_DIR="$PROGRAM_DIR" -DOUTFILE="$OUTFILE")
[ -n "$ICON" ] && args+=(-DICON="$ICON")
makensis "${args[@]}" "$HERE/quorvo.nsi"
