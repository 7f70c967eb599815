#!/usr/bin/env bash
# Checks of quorvo.exe: its PE headers (graphical subsystem; imports only
# Windows' own DLLs and WebView2Loader.dll), its version strings and icon,
# `--status` with no panel running (exit status 2, "running":false), and,
# under Wine on the session's display where no WebView2 runtime exists,
# the start-up failure: the message box appears and names the error, no
# "Quorvo Cloud" window remains, the exit status is not 0; and a second
# start meanwhile exits 0.
#
#   tests/windows/program.sh BUILD_DIR [SCREENSHOT.png]
# Runs inside tools/test-session.sh (DISPLAY set) with WINEPREFIX exported.
set -euo pipefail
OUT=$1
SHOT=${2:-}
EXE="$OUT/quorvo.exe"
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

headers=$(x86_64-w64-mingw32-objdump -p "$EXE")
check "graphical subsystem (2)" 'grep -q "^Subsystem[[:space:]]*00000002" <<<"$headers"'
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
echo "imports: $(tr '\n' ' ' <<<"$imports")"
windows_own='^(kernel32|user32|gdi32|shell32|shlwapi|ole32|oleaut32|crypt32|advapi32|msvcrt|webview2loader)\.dll$'
check "imports only Windows DLLs and WebView2Loader.dll" '! grep -Evq "$windows_own" <<<"$imports"'
check "imports WebView2Loader.dll" 'grep -qx "webview2loader.dll" <<<"$imports"'
strings_el=$(strings -el "$EXE")
for field in ProductName FileDescription FileVersion ProductVersion; do
  check "version field $field" 'grep -qx "$field" <<<"$strings_el"'
done
check "product name and description Quorvo" '[ "$(grep -cx Quorvo <<<"$strings_el")" -ge 2 ]'
check "version 0.20.0" 'grep -qx "0.20.0" <<<"$strings_el"'
check "icon resource" 'x86_64-w64-mingw32-objdump -h "$EXE" | grep -q "\.rsrc" &&
  grep -q "IHDR" <(x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$EXE" /dev/stdout)'

# `--status` with no panel running: answered at once, before any window or
# engine, "not running" with exit status 2.
status_json=$(wine "$EXE" --status --json 2>/dev/null | tr -d '\r') && code=0 || code=$?
check "--status --json with no panel: exit status 2 (was $code)" '[ "$code" -eq 2 ]'
check "--status --json with no panel: running false" '[[ $status_json == *"\"running\":false"* ]]'
code=0
wine "$EXE" --status >/dev/null 2>&1 || code=$?
check "--status with no panel: exit status 2 (was $code)" '[ "$code" -eq 2 ]'
check "--status opens no window" '[ -z "$(xdotool search --name "^Quorvo" 2>/dev/null || true)" ]'

# The program with no WebView2 runtime.
user_dir=$(find "$WINEPREFIX/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -n 1)
profile="$user_dir/AppData/Local/com.kavrell.quorvo"
rm -f "$profile/quorvo.log"
wine "$EXE" &
program=$!
box=""
for _ in $(seq 600); do
  box=$(xdotool search --name '^Quorvo$' 2>/dev/null | head -n 1 || true)
  [ -n "$box" ] && break
  if ! kill -0 "$program" 2>/dev/null; then break; fi
  sleep 0.1
done
check "the failure message box appears" '[ -n "$box" ]'
check "no \"Quorvo Cloud\" window" '[ -z "$(xdotool search --name "Quorvo Cloud" 2>/dev/null || true)" ]'
if [ -n "$box" ]; then
  # A second start while the first holds the session's panel: it exits 0 at once.
  second=0
  wine "$EXE" || second=$?
  check "a second start exits 0 (was $second)" '[ "$second" -eq 0 ]'
  check "a second start shows no second box" '[ "$(xdotool search --name "^Quorvo$" 2>/dev/null | wc -l)" -eq 1 ]'
  if [ -n "$SHOT" ]; then
    sleep 0.5
    # The box with the window manager's frame around it.
    frame=$(xwininfo -id "$box" -tree | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    xwd -id "${frame:-$box}" -silent | convert xwd:- "$SHOT" || true
  fi
  xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
fi
status=0
wait "$program" || status=$?
check "exit status not 0 (was $status)" '[ "$status" -ne 0 ]'
log=$(cat "$profile/quorvo.log" 2>/dev/null || true)
echo "log: $log"
check "the log names the error" 'grep -q "running the application failed: .*WebView2" <<<"$log"'
exit $((failures > 0))
