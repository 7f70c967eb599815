#!/usr/bin/env bash
# Side-by-side benchmark of the Quorvo shell against Chromium in kiosk mode and
# surf, all showing the same panel document with the cloud stand-in's demo data
# on one virtual display (Xvfb 1280x720 + openbox). Figures:
#   first render  launch -> the panel's coloured header on screen (median of N)
#   PSS           summed Pss of the whole process tree after BENCH_SETTLE_S
#   idle CPU      CPU time of the tree over BENCH_IDLE_S while the panel idles
#                 (the stand-in is paused: polling goes on, no new calls)
#   installed     the browser's own package(s) plus its web engine's libraries
# Needs: the build (cmake -S . -B /tmp/build-bench && cmake --build /tmp/build-bench),
# xvfb, openbox, chromium, surf, libx11-dev, python3, node.
# Usage: bench/shell/run.sh   (results: bench/shell/results/<time>/results.md)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="${QUORVO_BUILD_DIR:-/tmp/build-bench}"
QUORVO="$BUILD/shell/quorvo"
SIM="$BUILD/cloudsim/quorvo-cloudsim"
SETTLE="${BENCH_SETTLE_S:-120}"
IDLE="${BENCH_IDLE_S:-60}"
LAUNCHES="${BENCH_LAUNCHES:-5}"
ROUNDS="${BENCH_ROUNDS:-1}"
CANDIDATES=(${BENCH_CANDIDATES:-quorvo chromium surf})
OUT="${BENCH_OUT:-$HERE/results/$(date -u +%Y%m%dT%H%M%SZ)}"

needed=("$SIM")
[[ " ${CANDIDATES[*]} " == *" quorvo"* ]] && needed+=("$QUORVO")
for tool in "${needed[@]}"; do
  [ -x "$tool" ] || { echo "run.sh: $tool is missing: build first" >&2; exit 1; }
done
# A session bus of its own, ended with the run.
if [ -z "${QUORVO_BENCH_BUS:-}" ]; then
  QUORVO_BENCH_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
mkdir -p "$OUT"
# The load when the run starts, beside the one at its end: other work on the
# machine inflates CPU figures and first-render times.
LOAD_START="$(cut -d' ' -f1-3 /proc/loadavg)"
WORK="$(mktemp -d /tmp/quorvo-bench.XXXXXX)"
PIDS=()
CURRENT=""
cleanup() {
  [ -z "$CURRENT" ] || stop_tree "$CURRENT"
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cc -O2 -Wall -Wextra -o "$WORK/first_paint" "$HERE/first_paint.c" -lX11
TREE="python3 $HERE/proctree.py"

# --- The cloud stand-in, serving the document set and the demo data ---------
PORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
API="http://127.0.0.1:$PORT"
URL="$API/index.html?cliente=demo&painel=recepcao-centro"
node "$ROOT/tools/docset.mjs" copy "$WORK/docset" --prod "$API" >/dev/null
"$SIM" --port "$PORT" --panel-dir "$WORK/docset" --paused --quiet >"$WORK/cloudsim.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do curl -sf -H 'X-Quorvo-Control: 1' "$API/_control/scenario" >/dev/null && break; sleep 0.1; done

# With BENCH_VIDEO=1 the panel shows a local MP4 beside the queue (template
# SPLIT), the heaviest thing a panel paints all day.
if [ "${BENCH_VIDEO:-0}" = 1 ]; then
  node "$HERE/video.mjs" "$WORK/docset/bench-video.mp4" 30 >&2
  curl -sf -H 'X-Quorvo-Control: 1' "$API/_control/scenario" | python3 -c '
import json, sys
api = sys.argv[1]
cenario = json.load(sys.stdin)
for cliente in cenario["clientes"]:
    for painel in cliente["paineis"]:
        if cliente["slug"] == "demo" and painel["url_slug"] == "recepcao-centro":
            painel.update(mostrar_video=1, video_tipo="MP4", video_url=api + "/bench-video.mp4", layout="SPLIT")
print(json.dumps({"nome": cenario.get("nome"), "clientes": cenario["clientes"]}))
' "$API" | curl -sf -X POST -H 'X-Quorvo-Control: 1' -H 'Content-Type: application/json' --data-binary @- "$API/_control/scenario" >/dev/null
fi

# An unlocked keyring, as in an operator's session: the shell reads the
# operator's password from it at start. Chromium keeps its own store instead.
mkdir -p "$WORK/keyring-home"
printf bench | HOME="$WORK/keyring-home" gnome-keyring-daemon --foreground --unlock \
  --components=secrets >/dev/null 2>&1 &
PIDS+=($!)

# --- The display -------------------------------------------------------------
DISPLAY_NUM=$((90 + RANDOM % 400))
export DISPLAY=":$DISPLAY_NUM"
Xvfb "$DISPLAY" -screen 0 1280x720x24 -nolisten tcp -br >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

# --- The candidates: each replaces its subshell, so $! is the browser --------
launch_quorvo() {
  exec "$QUORVO" --data-dir "$1/dados" --api-base "$API" --cliente demo --painel recepcao-centro
}
# Another build of the shell, for comparing a change side by side.
launch_quorvo_b() {
  exec "${QUORVO_B:?set QUORVO_B to the other quorvo binary}" --data-dir "$1/dados" --api-base "$API" \
    --cliente demo --painel recepcao-centro
}
# The same shell with WebKit's hardware acceleration on (the default is off).
launch_quorvo_gpu() {
  export QUORVO_HARDWARE_ACCELERATION=always
  launch_quorvo "$@"
}
# Chromium refuses to start as root without --no-sandbox; the translation
# bubble would cover part of the header.
CHROMIUM_ROOT=()
[ "$(id -u)" -eq 0 ] && CHROMIUM_ROOT=(--no-sandbox)
launch_chromium() {
  exec /usr/bin/chromium --kiosk --disable-gpu --no-first-run --disable-background-networking \
    --autoplay-policy=no-user-gesture-required --disable-features=Translate \
    --password-store=basic "${CHROMIUM_ROOT[@]}" \
    --user-data-dir="$1/chromium" "$URL"
}
# surf leaves WebKit's GPU compositing on, which under Xvfb paints nothing;
# this gives it the same no-GPU rendering as the shell and Chromium here.
launch_surf() {
  export WEBKIT_DISABLE_COMPOSITING_MODE=1
  exec surf -F "$URL"
}

# doc_LABEL: the shell serving the document from the folder named by
# BENCH_DOC_LABEL (--document-dir), for comparing changes to the document.
launch_doc() {
  local var="BENCH_DOC_$2"
  exec "$QUORVO" --document-dir "${!var:?set $var to a document folder}" --data-dir "$1/dados" \
    --api-base "$API" --cliente demo --painel recepcao-centro
}

# start NAME DIR: launches with a fresh home; prints the pid.
start() {
  mkdir -p "$2"
  local launch=("launch_$1" "$2")
  [[ "$1" == doc_* ]] && launch=(launch_doc "$2" "${1#doc_}")
  # NO_AT_BRIDGE: no accessibility bus is started on the candidates' behalf.
  (export HOME="$2" XDG_CONFIG_HOME="$2/.config" XDG_CACHE_HOME="$2/.cache" \
     XDG_DATA_HOME="$2/.local/share" NO_AT_BRIDGE=1; "${launch[@]}") >"$2/log" 2>&1 &
  echo $!
}

stop_tree() {
  local pids
  pids="$($TREE pids "$1" || true)"
  [ -n "$pids" ] && kill $pids 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  pids="$($TREE pids "$1" || true)"
  [ -n "$pids" ] && kill -9 $pids 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  sleep 1
}

# first_render NAME RUN: sets RENDER_MS, milliseconds from launch to the
# painted header ("NA" when nothing was painted within 60 s).
first_render() {
  local dir="$WORK/$1-launch-$2" paint pid t0 t1
  "$WORK/first_paint" 60 >"$WORK/paint" &
  paint=$!
  t0="$(date +%s%N)"
  pid="$(start "$1" "$dir")"
  CURRENT="$pid"
  if wait "$paint"; then
    t1="$(cat "$WORK/paint")"
    RENDER_MS=$(((t1 - t0) / 1000000))
  else
    RENDER_MS="NA"
  fi
  stop_tree "$pid"
  CURRENT=""
}

# The middle value; with an even count, the mean of the two middle ones.
median() {
  sort -n | awk '{v[NR]=$1} END {if (NR==0) print "NA"; else if (NR%2) print v[(NR+1)/2]; else printf "%.2f\n", (v[NR/2]+v[NR/2+1])/2}'
}

installed_kib() {
  local pkgs
  case "$1" in
    quorvo | quorvo_gpu | quorvo_b | doc_*) pkgs="libwebkit2gtk-4.1-0 libjavascriptcoregtk-4.1-0" ;;
    chromium) pkgs="chromium chromium-common" ;;
    surf) pkgs="surf libwebkit2gtk-4.1-0 libjavascriptcoregtk-4.1-0" ;;
  esac
  local sum=0 size
  for p in $pkgs; do
    size="$(dpkg-query -W -f='${Installed-Size}' "$p" 2>/dev/null || echo 0)"
    sum=$((sum + size))
  done
  [[ "$1" == quorvo* || "$1" == doc_* ]] && sum=$((sum + $(stat -c %s "$QUORVO") / 1024))
  echo "$sum"
}

# wakeups SECONDS: the threads that woke most during the idle window, as
# context switches a second (from the two snapshots in $WORK).
wakeups() {
  awk -v t="$1" 'NR == FNR { before[$1] = $3; next }
    ($1 in before) { printf "%7.1f/s  %s\n", ($3 - before[$1]) / t, $2 }' \
    "$WORK/switches0" "$WORK/switches1" | sort -rn | head -8
}

declare -A RENDER PSS ANON CPU SIZE
echo "first render: $LAUNCHES launches each, interleaved" >&2
for run in $(seq "$LAUNCHES"); do
  for c in "${CANDIDATES[@]}"; do
    first_render "$c" "$run"
    echo "  $c run $run: $RENDER_MS ms" >&2
    RENDER[$c]="${RENDER[$c]:-} $RENDER_MS"
  done
done

# Rounds interleave the candidates, so a change in the machine's load falls
# on all of them; PSS and idle CPU are the medians of the rounds.
declare -A PSS_ALL ANON_ALL CPU_ALL
for round in $(seq "$ROUNDS"); do
  for c in "${CANDIDATES[@]}"; do
    echo "$c (round $round): settling ${SETTLE}s, then ${IDLE}s of idle CPU" >&2
    pid="$(start "$c" "$WORK/$c-steady-$round")"
    CURRENT="$pid"
    sleep "$SETTLE"
    import -window root "$OUT/$c.png" 2>/dev/null || true
    PSS_ALL[$c]="${PSS_ALL[$c]:-} $($TREE pss "$pid")"
    ANON_ALL[$c]="${ANON_ALL[$c]:-} $($TREE anon "$pid")"
    $TREE switches "$pid" >"$WORK/switches0"
    cpu0="$($TREE cpu "$pid")"
    sleep "$IDLE"
    cpu1="$($TREE cpu "$pid")"
    $TREE switches "$pid" >"$WORK/switches1"
    wakeups "$IDLE" >"$OUT/$c-wakeups-$round.txt"
    cpu="$(awk -v a="$cpu0" -v b="$cpu1" -v t="$IDLE" 'BEGIN { printf "%.2f", 100 * (b - a) / t }')"
    echo "  $c round $round: $cpu % CPU" >&2
    CPU_ALL[$c]="${CPU_ALL[$c]:-} $cpu"
    SIZE[$c]="$(installed_kib "$c")"
    stop_tree "$pid"
    CURRENT=""
  done
done
for c in "${CANDIDATES[@]}"; do
  PSS[$c]="$(echo "${PSS_ALL[$c]}" | tr ' ' '\n' | grep -v '^$' | median)"
  ANON[$c]="$(echo "${ANON_ALL[$c]}" | tr ' ' '\n' | grep -v '^$' | median)"
  CPU[$c]="$(echo "${CPU_ALL[$c]}" | tr ' ' '\n' | grep -v '^$' | median)"
done

# --- Report: absolute figures and ratios to the Quorvo shell -----------------
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a != "NA") printf "%.2f", a / b; else print "NA" }'; }
base="${CANDIDATES[0]}"
render_med() { echo "${RENDER[$1]:-}" | tr ' ' '\n' | grep -v '^$' | grep -v NA | median; }
{
  echo "# Shell benchmark, $(date -u +%Y-%m-%dT%H:%MZ)"
  echo
  echo "Machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.1f GiB", $2/1048576}' /proc/meminfo);" \
    "Xvfb 1280x720, openbox; settle ${SETTLE} s, idle ${IDLE} s, $LAUNCHES launches and $ROUNDS rounds each;" \
    "load average at the start: $LOAD_START, at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
  echo
  echo "| | first render (ms, median) | PSS after settle (MiB, median) | anonymous (MiB) | idle CPU (% of one core, median (rounds)) | installed (MiB) |"
  echo "|---|---|---|---|---|---|"
  for c in "${CANDIDATES[@]}"; do
    printf "| %s | %s (%s) | %s | %s | %s (%s) | %s |\n" "$c" "$(render_med "$c")" "${RENDER[$c]:-}" \
      "$(awk -v k="${PSS[$c]}" 'BEGIN { printf "%.0f", k / 1024 }')" \
      "$(awk -v k="${ANON[$c]}" 'BEGIN { printf "%.0f", k / 1024 }')" "${CPU[$c]}" "${CPU_ALL[$c]# }" \
      "$(awk -v k="${SIZE[$c]}" 'BEGIN { printf "%.0f", k / 1024 }')"
  done
  echo
  echo "Ratios to $base (above 1: the other one needs more):"
  echo
  echo "| | first render | PSS | anonymous | idle CPU | installed |"
  echo "|---|---|---|---|---|---|"
  for c in "${CANDIDATES[@]}"; do
    printf "| %s / %s | %s | %s | %s | %s | %s |\n" "$c" "$base" \
      "$(ratio "$(render_med "$c")" "$(render_med "$base")")" "$(ratio "${PSS[$c]}" "${PSS[$base]}")" \
      "$(ratio "${ANON[$c]}" "${ANON[$base]}")" \
      "$(ratio "${CPU[$c]}" "${CPU[$base]}")" "$(ratio "${SIZE[$c]}" "${SIZE[$base]}")"
  done
} | tee "$OUT/results.md"
