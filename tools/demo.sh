#!/usr/bin/env bash
# Builds everything and runs the demo: the cloud stand-in with its living demo
# municipality, and the panel pointed at it. With no display, the panel runs on
# a virtual display and a fresh screenshot is written every few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${QUORVO_BUILD_DIR:-$ROOT/build}
PORT=${QUORVO_DEMO_PORT:-8787}
DEMO=$BUILD/demo

if [ "$(id -u)" -eq 0 ]; then tools/deps-debian.sh; fi
npm ci --no-audit --no-fund
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"

API="http://127.0.0.1:$PORT"
rm -rf "$DEMO/docset" && mkdir -p "$DEMO"
# The same document set, served by the stand-in for any browser, talking to it.
node tools/docset.mjs copy "$DEMO/docset" --prod "$API"

export QUORVO_BIN="$BUILD/shell/quorvo" QUORVO_CLOUDSIM="$BUILD/cloudsim/quorvo-cloudsim"
export QUORVO_DEMO_DIR="$DEMO" QUORVO_DEMO_API="$API" QUORVO_DEMO_PORT="$PORT"

run_demo() {
  "$QUORVO_CLOUDSIM" --port "$QUORVO_DEMO_PORT" --panel-dir "$QUORVO_DEMO_DIR/docset" &
  local sim=$!
  trap 'kill $sim $panel $shots 2>/dev/null || true' EXIT INT TERM
  sleep 1
  "$QUORVO_BIN" --data-dir "$QUORVO_DEMO_DIR/dados" --api-base "$QUORVO_DEMO_API" \
    --cliente demo --painel recepcao-centro &
  local panel=$!
  local shots=
  if [ -n "${QUORVO_DEMO_HEADLESS:-}" ]; then
    ( while sleep 5; do import -window root "$QUORVO_DEMO_DIR/painel.png.tmp.png" 2>/dev/null \
        && mv "$QUORVO_DEMO_DIR/painel.png.tmp.png" "$QUORVO_DEMO_DIR/painel.png"; done ) &
    shots=$!
  fi
  cat <<MSG

  Quorvo demo is running.
    Cloud stand-in : $QUORVO_DEMO_API   (demo login: operador / demo123)
    Panel in a browser: $QUORVO_DEMO_API/index.html?cliente=demo&painel=recepcao-centro
MSG
  if [ -n "${QUORVO_DEMO_HEADLESS:-}" ]; then
    echo "    No display here: the panel runs on a virtual display; its screenshot,"
    echo "    refreshed every 5 s, is $QUORVO_DEMO_DIR/painel.png"
  else
    echo "    The panel window is on your display (press 0 for the settings, Alt+F4 to quit)."
  fi
  echo "  Press Ctrl+C to stop."
  wait $panel
}
export -f run_demo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  QUORVO_DEMO_HEADLESS=1 exec tools/test-session.sh bash -c run_demo
else
  run_demo
fi
