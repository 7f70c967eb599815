#!/usr/bin/env bash
# The installer's test stage of tools/windows.sh: tests the installer built
# from the program; where the program is not built, an installer of a
# stand-in program (the policy probe), so the installer's own behaviour is
# still checked.  installer-stage.sh <build-windows folder>
set -euo pipefail
OUT=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SETUP=$(find "$OUT" -maxdepth 1 -name 'quorvo-*-setup.exe' | head -n 1)
if [ -n "$SETUP" ] && [ -f "$OUT/quorvo.exe" ]; then
  QUORVO_INSTALLED_PROGRAM_CHECK="$HERE/startup-failure.sh" \
    exec "$HERE/installer.sh" "$SETUP" "$OUT/installer-test"
fi
echo "installer: no quorvo.exe built; testing an installer of a stand-in program"
STANDIN="$OUT/installer-test/stand-in"
mkdir -p "$STANDIN"
cp "$OUT/tools/quorvo-policy-probe.exe" "$STANDIN/quorvo.exe"
cp "$OUT/WebView2Loader.dll" "$STANDIN/WebView2Loader.dll"
"$HERE/../../packaging/windows/build-installer.sh" "$STANDIN" "$STANDIN/quorvo-setup.exe"
exec "$HERE/installer.sh" "$STANDIN/quorvo-setup.exe" "$OUT/installer-test"
