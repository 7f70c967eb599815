#!/usr/bin/env bash
# The Windows program: installs what its build needs (MinGW-w64, Wine, NSIS,
# GoogleTest's sources; the WebView2 SDK through NuGet; Brotli's sources from
# Debian's source package), cross-builds it into build-windows/ (the program
# at build-windows/quorvo.exe) and runs its tests under Wine on a virtual
# display of its own, ending with the test runner's summary.
#
#   tools/windows.sh            build and test
#   tools/windows.sh --build    build only
#
# Without a NuGet client (dotnet) it says so in one line and exits 0: the
# WebView2 SDK comes only through NuGet. Safe to run beside the Linux tests:
# its own build folder, Wine prefix and display, and no ports.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${QUORVO_WINDOWS_BUILD_DIR:-$ROOT/build-windows}
WEBVIEW2_VERSION=$(sed -n 's/.*"Microsoft.Web.WebView2" Version="\([^"]*\)".*/\1/p' shell/windows/webview2-sdk.csproj)

if ! command -v dotnet >/dev/null 2>&1; then
  echo "windows: skipped, no NuGet client (dotnet) to fetch the WebView2 SDK with"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends \
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 nsis googletest \
    libbrotli-dev nlohmann-json3-dev dpkg-dev xvfb xdotool x11-apps imagemagick >/dev/null
fi
[ -d node_modules ] || npm ci --no-audit --no-fund
mkdir -p "$OUT"

# WebView2 SDK: the pinned NuGet package, restored into the build folder.
SDK="$OUT/nuget/microsoft.web.webview2/$WEBVIEW2_VERSION/build/native"
if [ ! -f "$SDK/include/WebView2.h" ]; then
  echo "== WebView2 SDK $WEBVIEW2_VERSION (NuGet)"
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 dotnet restore shell/windows/webview2-sdk.csproj \
    -p:RestorePackagesPath="$OUT/nuget" -p:BaseIntermediateOutputPath="$OUT/webview2-obj/" >/dev/null
fi

# Brotli's decoder: Debian's source package of the libbrotli the Linux build
# links, fetched with a deb-src list of the system's own archive kept in the
# build folder (the system's apt configuration is left alone).
BROTLI_SRC=$(find "$OUT/brotli" -maxdepth 1 -type d -name 'brotli-*' 2>/dev/null | head -n 1 || true)
if [ -z "$BROTLI_SRC" ]; then
  echo "== Brotli sources (Debian source package)"
  APT_DIR="$OUT/apt"
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/parts" "$APT_DIR/cache" "$OUT/brotli"
  # The first stanza of the system's deb822 list (the main archive) as deb-src.
  awk 'BEGIN { RS = ""; ORS = "\n\n" } NR == 1' /etc/apt/sources.list.d/debian.sources |
    sed 's/^Types: deb$/Types: deb-src/' >"$APT_DIR/parts/debian-src.sources"
  APT_OPTS=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT_DIR/parts"
    -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache")
  apt-get "${APT_OPTS[@]}" update >/dev/null
  (cd "$OUT/brotli" && apt-get "${APT_OPTS[@]}" source brotli >/dev/null 2>&1)
  BROTLI_SRC=$(find "$OUT/brotli" -maxdepth 1 -type d -name 'brotli-*' | head -n 1)
fi

# The compression tool runs on the build machine.
EMBED="$OUT/host/quorvo_embed"
if [ ! -x "$EMBED" ] || [ shell/tools/embed_files.cpp -nt "$EMBED" ]; then
  mkdir -p "$OUT/host"
  g++ -std=c++20 -O2 shell/tools/embed_files.cpp -o "$EMBED" -lbrotlienc
fi

cmake -S . -B "$OUT" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUORVO_BROTLI_SOURCE_DIR="$BROTLI_SRC" \
  -DQUORVO_WEBVIEW2_SDK_DIR="$SDK" -DQUORVO_EMBED_TOOL="$EMBED" >/dev/null
cmake --build "$OUT" -j2

# The installer (packaging/windows), from the program just built.
if [ -f "$OUT/quorvo.exe" ]; then
  echo "== Installer"
  VERSION=$(sed -n 's/^project(quorvo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  packaging/windows/build-installer.sh "$OUT" "$OUT/quorvo-$VERSION-setup.exe" \
    "$OUT/shell/windows/generated/quorvo.ico"
fi
[ "${1:-}" = "--build" ] && exit 0

echo "== Windows tests under Wine"
export WINEPREFIX="$OUT/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
status=0
tools/test-session.sh bash -c '
  wineboot --init >/dev/null 2>&1 || true
  ctest --test-dir "$0" --output-on-failure
' "$OUT" || status=$?
wineserver -k 2>/dev/null || true
echo "== Installer under Wine (a prefix of its own)"
tools/test-session.sh tests/windows/installer-stage.sh "$OUT" || status=1
exit $status
