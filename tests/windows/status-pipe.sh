#!/usr/bin/env bash
# `--status` over the status pipe, between two processes under Wine: with no
# panel, exit status 2 and "not running"; with a panel serving (the probe's
# server keeps a StatusBoard as the program does), its snapshot through the
# same pure status code as Linux: exit status 0, JSON and text.
#   status-pipe.sh <quorvo-status-probe.exe>   (WINEPREFIX from the caller)
set -uo pipefail
PROBE=$1
WORK=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; rm -rf "$WORK"' EXIT
status=0
expect() {  # what condition
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; status=1; fi
}

out=$(wine "$PROBE" --status --json | tr -d '\r')
wine "$PROBE" --status --json >/dev/null 2>&1
code=$?
expect "no panel: exit status 2" '[ $code -eq 2 ]'
expect "no panel: running false" '[[ $out == *"\"running\":false"* ]]'

mkfifo "$WORK/in"
wine "$PROBE" serve <"$WORK/in" >"$WORK/serve.log" 2>&1 &
server=$!
exec 3>"$WORK/in"
for _ in $(seq 1 300); do
  grep -q serving "$WORK/serve.log" 2>/dev/null && break
  kill -0 $server 2>/dev/null || break
  sleep 0.2
done
expect "the server started" 'grep -q serving "$WORK/serve.log"'

out=$(wine "$PROBE" --status --json | tr -d '\r')
wine "$PROBE" --status --json >/dev/null 2>&1
code=$?
expect "a panel answers: exit status 0" '[ $code -eq 0 ]'
for field in '"running":true' '"state":"ok"' '"tenant":"vale-verde"' '"panel":"recepcao"' \
  '"queue_length":4' '"problems":[]' '"version":"0.20.0"'; do
  expect "JSON has $field" '[[ $out == *"$field"* ]]'
done
text=$(wine "$PROBE" --status | tr -d '\r')
expect "text for a person" '[[ $text == *"state:          ok"* && $text == *"panel:          vale-verde / recepcao"* ]]'
# Clients one after another are each answered.
for _ in 1 2 3; do
  wine "$PROBE" --status >/dev/null 2>&1 || status=1
done
expect "clients one after another" '[ $status -eq 0 ]'

exec 3>&-
wait $server
exit $status
