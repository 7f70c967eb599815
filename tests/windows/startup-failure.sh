#!/usr/bin/env bash
# The installed program under Wine, which has no WebView2 runtime: it shows
# its start-up failure (a message box that says running the application
# failed), leaves no "Quorvo Cloud" window, and ends with a non-zero status
# once the message is dismissed.  startup-failure.sh <program path>
# (WINEPREFIX and DISPLAY from the caller).
set -uo pipefail
wine "$1" &
pid=$!
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --name '^Quorvo$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "no start-up failure message appeared"
  kill $pid 2>/dev/null
  exit 1
fi
if xdotool search --name '^Quorvo Cloud$' >/dev/null 2>&1; then
  echo "a Quorvo Cloud window is left"
  kill $pid 2>/dev/null
  exit 1
fi
xdotool windowactivate --sync "$window" key Return 2>/dev/null || xdotool key --window "$window" Return
wait $pid
code=$?
echo "the program ended with status $code after its start-up failure"
[ $code -ne 0 ]
