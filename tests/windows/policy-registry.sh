#!/usr/bin/env bash
# The program's policy reader against values set with Wine's `reg`, as Group
# Policy or the installer would set them: machine and user values, good and
# bad, merged key by key. Usage: policy-registry.sh <quorvo-policy-probe.exe>
# (WINEPREFIX as tools/windows.sh sets it; the keys are removed afterwards).
set -euo pipefail
PROBE=$1
MACHINE='HKLM\SOFTWARE\Policies\Kavrell\Quorvo'
USER_KEY='HKCU\SOFTWARE\Policies\Kavrell\Quorvo'

clean() {
  wine reg delete "$MACHINE" /f /reg:64 >/dev/null 2>&1 || true
  wine reg delete "$USER_KEY" /f >/dev/null 2>&1 || true
}
trap clean EXIT
clean

set_value() {  # hive-key name type data
  wine reg add "$1" /v "$2" /t "$3" /d "$4" /f /reg:64 >/dev/null
}

status=0
expect() {  # what expected-json
  local got
  got=$(wine "$PROBE" | tr -d '\r')
  if [ "$got" = "$2" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    echo "  expected: $2"
    echo "  got:      $got"
    status=1
  fi
}

expect "no policy sets nothing" '{"preset":{},"problems":[]}'

set_value "$MACHINE" cliente REG_SZ vale-verde
set_value "$MACHINE" painel REG_SZ recepcao
set_value "$MACHINE" template REG_SZ moderno
set_value "$MACHINE" ambiente REG_SZ test
expect "machine values, the template upper-cased" \
  '{"preset":{"ambiente":"test","cliente":"vale-verde","painel":"recepcao","template":"MODERNO"},"problems":[]}'

set_value "$USER_KEY" painel REG_SZ triagem
set_value "$USER_KEY" Unidade REG_SZ "UBS Centro"
set_value "$USER_KEY" template REG_SZ LISTA-DO-USUARIO
expect "the user's values win key by key; a bad one leaves the machine's" \
  '{"preset":{"ambiente":"test","cliente":"vale-verde","painel":"triagem","template":"MODERNO","unidade":"UBS Centro"},"problems":["policy HKCU\\SOFTWARE\\Policies\\Kavrell\\Quorvo, value template: must be one of HORIZONTAL, VERTICAL, GRID, FOCUS, SPLIT, MODERNO, COMPACTO, MINIMAL, CLASSICO, CARROSSEL; ignored"]}'

clean
set_value "$MACHINE" senha REG_SZ segredo-da-maquina
set_value "$MACHINE" monitor REG_DWORD 1
set_value "$MACHINE" ambiente REG_SZ producao
set_value "$USER_KEY" cliente REG_SZ "com espaco"
set_value "$USER_KEY" monitor REG_SZ 0:HDMI-1
expect "bad values, a number and a password: logged without their text, left out" \
  '{"preset":{"monitor":"0:HDMI-1"},"problems":["policy HKLM\\SOFTWARE\\Policies\\Kavrell\\Quorvo, value ambiente: must be prod or test; ignored","policy HKLM\\SOFTWARE\\Policies\\Kavrell\\Quorvo, value monitor: not a text value (REG_SZ); ignored","policy HKLM\\SOFTWARE\\Policies\\Kavrell\\Quorvo, value senha: passwords are never set by policy; the preset needs none; ignored","policy HKCU\\SOFTWARE\\Policies\\Kavrell\\Quorvo, value cliente: must be a slug: no spaces, at most 200 characters; ignored"]}'

exit $status
