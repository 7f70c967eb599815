#!/usr/bin/env bash
# Runs test files again and again to find the ones that fail by chance:
# each file N times in a row, each run in a desktop session of its own
# (tools/test-session.sh), optionally beside two busy loops that keep both
# processor cores loaded. Every failure is reported with its whole output;
# the end is one line per file (runs, failures) and a status that is not
# zero when any run failed.
#
#   tools/repeat-test.sh [-n N] [--load] FILE...      (default N = 5)
#   tools/repeat-test.sh -n 5 --load tests/shell/     (every real-shell file)
#
# Uses the build in QUORVO_BUILD_DIR (default build/) like tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${QUORVO_BUILD_DIR:-$PWD/build}
export QUORVO_BUILD_DIR="$BUILD"
export QUORVO_BIN=${QUORVO_BIN:-$BUILD/shell/quorvo}
export QUORVO_CLOUDSIM=${QUORVO_CLOUDSIM:-$BUILD/cloudsim/quorvo-cloudsim}

runs=5
load=
files=()
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    --load) load=1; shift ;;
    -h | --help) sed -n '2,12p' "$0"; exit 0 ;;
    *)
      if [ -d "$1" ]; then
        mapfile -t -O "${#files[@]}" files < <(find "$1" -maxdepth 1 -name '*.test.mjs' | sort)
      else
        files+=("$1")
      fi
      shift
      ;;
  esac
done
[ ${#files[@]} -gt 0 ] || { echo "usage: $0 [-n N] [--load] FILE..." >&2; exit 2; }

out=$(mktemp -d /tmp/quorvo-repeat.XXXXXX)
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$out"
}
trap cleanup EXIT
if [ -n "$load" ]; then
  for _ in 1 2; do
    (while :; do :; done) &
    busy+=($!)
  done
  echo "repeat-test: two busy loops running (${busy[*]})"
fi

declare -A failed=()
total_failures=0
for file in "${files[@]}"; do
  failed[$file]=0
  for run in $(seq "$runs"); do
    started=$SECONDS
    status=0
    tools/test-session.sh node --test --test-concurrency=1 "$file" >"$out/run.log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
      echo "repeat-test: $file run $run/$runs passed ($((SECONDS - started)) s)"
    else
      failed[$file]=$((failed[$file] + 1))
      total_failures=$((total_failures + 1))
      echo "repeat-test: $file run $run/$runs FAILED with status $status ($((SECONDS - started)) s); its output:"
      sed 's/^/  | /' "$out/run.log"
    fi
  done
done

echo "repeat-test: $runs run(s) of each file$([ -n "$load" ] && echo ' beside two busy loops'):"
for file in "${files[@]}"; do
  printf '  %-48s %d run(s), %d failure(s)\n' "$file" "$runs" "${failed[$file]}"
done
[ "$total_failures" -eq 0 ]
