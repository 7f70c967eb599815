#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own: a silent install
# with the preset on its command line puts the program, the shortcut, the
# Apps & features entry, the logon start and the policy values where they
# belong and reports the missing WebView2 runtime (exit status 3, a line in
# instalacao.log); the installed program runs and fails to start as it must
# without the runtime; a silent upgrade keeps the preset and the logon
# choice; a silent uninstall removes the program and keeps the data folder;
# /PURGE removes that too.
#   installer.sh <setup.exe> <work folder>
# Run on a display (tools/test-session.sh) for the program's start-up failure.
set -uo pipefail
SETUP=$1
WORK=$2
export WINEPREFIX="$WORK/wine-installer" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
mkdir -p "$WORK"
wineboot --init >/dev/null 2>&1
wineserver -w

C="$WINEPREFIX/drive_c"
INSTDIR="$C/Program Files/Quorvo"
UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvo'
RUN='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
POLICY='HKLM\SOFTWARE\Policies\Kavrell\Quorvo'
USER_NAME=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
DATA="$C/users/$USER_NAME/AppData/Local/com.kavrell.quorvo"

status=0
pass() { echo "ok: $1"; }
fail() { echo "FAILED: $1"; status=1; }
check() {  # what command...
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then pass "$what"; else fail "$what"; fi
}
# The data of one registry value (64-bit view), or nothing. reg answers
# with the value, or with status 1 and its own message when the key or value
# is not there; anything else means the query did not run (a wine process
# started as the last wineserver was shutting down reaches no server): it is
# made again once that server has gone, a few times at most.
value() {
  local out code tries
  for tries in 1 2 3 4 5; do
    out=$(wine reg query "$1" /v "$2" /reg:64 2>"$WORK/reg-query.err")
    code=$?
    # (reg writes its message to the standard output or the error output.)
    if [ $code -eq 0 ] || { [ $code -eq 1 ] && printf '%s\n' "$out" | cat - "$WORK/reg-query.err" | grep -qi 'unable to find'; }; then
      printf '%s\n' "$out" | tr -d '\r' |
        awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
      return 0
    fi
    echo "reg query $1 /v $2 did not run (try $tries, status $code): $(tr -d '\r' <"$WORK/reg-query.err")" >&2
    wineserver -w
  done
  return 1
}
expect_value() {  # key name expected
  local got
  got=$(value "$1" "$2")
  if [ "$got" = "$3" ]; then pass "$1 $2 = $3"; else fail "$1 $2: expected '$3', got '$got'"; fi
}
# Runs a Windows program and waits for every process of the prefix (an
# uninstaller goes on in a copy of itself).
run() {
  wine "$@"
  local code=$?
  wineserver -w
  return $code
}

echo "== silent install with a preset"
run "$SETUP" /S /CLIENTE=vale-verde /PAINEL=recepcao-centro "/UNIDADE=UBS Centro" \
  /TEMPLATE=moderno /AMBIENTE=test
code=$?
if [ $code -eq 3 ]; then pass "exit status 3: installed, no WebView2 runtime"; else fail "exit status $code, expected 3"; fi
for f in quorvo.exe WebView2Loader.dll desinstalar.exe; do check "$f installed" test -f "$INSTDIR/$f"; done
check "Start-menu shortcut" test -f "$C/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvo.lnk"
expect_value "$UNINSTALL" DisplayName Quorvo
expect_value "$UNINSTALL" DisplayVersion 0.20.0
expect_value "$UNINSTALL" Publisher Kavrell
expect_value "$UNINSTALL" DisplayIcon 'C:\Program Files\Quorvo\quorvo.exe,0'
expect_value "$UNINSTALL" UninstallString '"C:\Program Files\Quorvo\desinstalar.exe"'
expect_value "$UNINSTALL" QuietUninstallString '"C:\Program Files\Quorvo\desinstalar.exe" /S'
size=$(value "$UNINSTALL" EstimatedSize)
if [ -n "$size" ] && [ $((size)) -gt 0 ]; then pass "EstimatedSize $((size)) KB"; else fail "EstimatedSize '$size'"; fi
expect_value "$RUN" Quorvo '"C:\Program Files\Quorvo\quorvo.exe"'
expect_value "$POLICY" cliente vale-verde
expect_value "$POLICY" painel recepcao-centro
expect_value "$POLICY" unidade "UBS Centro"
expect_value "$POLICY" template moderno
expect_value "$POLICY" ambiente test
if iconv -f UTF-16 -t UTF-8 "$INSTDIR/instalacao.log" | grep -q "ERRO: falta o Microsoft Edge WebView2 Runtime"; then
  pass "instalacao.log names the missing WebView2 runtime"
else
  fail "instalacao.log has no line for the missing WebView2 runtime"
fi

if [ -n "${QUORVO_INSTALLED_PROGRAM_CHECK:-}" ]; then
  echo "== the installed program"
  "$QUORVO_INSTALLED_PROGRAM_CHECK" "C:\\Program Files\\Quorvo\\quorvo.exe" && pass "the installed program shows the start-up failure" ||
    fail "the installed program's start-up failure"
else
  echo "skipped: the installed program's start-up (no program check given)"
fi

echo "== silent upgrade: the preset and the logon choice stay"
mkdir -p "$DATA" && echo '{}' >"$DATA/marca.json"
run "$SETUP" /S /SEMINICIO
expect_value "$POLICY" cliente vale-verde
expect_value "$POLICY" template moderno
check "no logon start after /SEMINICIO" test -z "$(value "$RUN" Quorvo)"
run "$SETUP" /S /PAINEL=triagem
expect_value "$POLICY" painel triagem
expect_value "$POLICY" unidade "UBS Centro"
check "an upgrade keeps the earlier /SEMINICIO" test -z "$(value "$RUN" Quorvo)"
run "$SETUP" /S /COMINICIO
expect_value "$RUN" Quorvo '"C:\Program Files\Quorvo\quorvo.exe"'

echo "== silent uninstall keeps the data folder"
run "$INSTDIR/desinstalar.exe" /S
check "program removed" test ! -e "$INSTDIR/quorvo.exe"
check "install folder removed" test ! -e "$INSTDIR"
check "shortcut removed" test ! -e "$C/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvo.lnk"
check "uninstall entry removed" test -z "$(value "$UNINSTALL" DisplayName)"
check "logon start removed" test -z "$(value "$RUN" Quorvo)"
check "data folder kept" test -f "$DATA/marca.json"
expect_value "$POLICY" cliente vale-verde

echo "== /PURGE removes the data folder and the preset"
run "$SETUP" /S
run "$INSTDIR/desinstalar.exe" /S /PURGE
check "program removed" test ! -e "$INSTDIR/quorvo.exe"
check "data folder removed" test ! -e "$DATA"
check "preset removed" test -z "$(value "$POLICY" cliente)"

wineserver -k 2>/dev/null || true
exit $status
