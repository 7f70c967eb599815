#!/usr/bin/env bash
# Builds everything and runs every test: C++ (CTest), the pure JavaScript
# modules, the document in Chromium against the cloud stand-in, the real
# shell under a virtual display, the Debian package (its contents, then, as
# root, its installation into a clean Debian 12 root, and the packaged program
# in a kiosk session), and the Windows program when tools/windows.sh is there.
# Ends with each group's test summary, the time of every stage, the slowest
# test files and one overall line.
#
# After the one build, the groups that share nothing run side by side, each
# in a desktop session of its own (tools/test-session.sh) where it needs one:
# the run mostly waits on timers and windows, not on the processor.
#
# Caches that outlive the clone (so a second run on one machine is quick, and
# a clean clone still builds everything from its sources) live under
# QUORVO_TEST_CACHE (default /var/cache/quorvo-test when it is writable):
# the compiler cache (ccache, when installed), the clean Debian root of the
# package test, npm's downloads and the last run's file times (the longest
# Chromium and real-shell files start first).
#
# QUORVO_TEST_SESSIONS (default 5, as many files side by side as the three
# shell sessions and two Chromium files before): how many desktop sessions
# run the Chromium and real-shell files. A file mostly waits for the panel's
# timers and the engine, but some start several shells at once.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${QUORVO_BUILD_DIR:-$ROOT/build}
TEST_SESSIONS=${QUORVO_TEST_SESSIONS:-5}
RUN=$(mktemp -d /tmp/quorvo-test-run.XXXXXX)
run_started=$SECONDS

if [ -z "${QUORVO_TEST_CACHE:-}" ]; then
  QUORVO_TEST_CACHE=/var/cache/quorvo-test
  mkdir -p "$QUORVO_TEST_CACHE" 2>/dev/null && [ -w "$QUORVO_TEST_CACHE" ] ||
    QUORVO_TEST_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quorvo-test
fi
mkdir -p "$QUORVO_TEST_CACHE"
export QUORVO_TEST_CACHE

# Stages: each one's name, seconds and status, for the report at the end.
stage() {
  local name=$1 started=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  printf '%s\t%s\t%s\n' "$name" "$((SECONDS - started))" "$status" >>"$RUN/stages"
  return "$status"
}

if [ "$(id -u)" -eq 0 ]; then stage "Debian packages" tools/deps-debian.sh; fi
export npm_config_cache="$QUORVO_TEST_CACHE/npm"
# npm ci empties node_modules and installs everything again: a second run of
# one clone skips it while the lock file is the one last installed.
npm_install() {
  local stamp=node_modules/.quorvo-installed.sha256
  if [ -f "$stamp" ] && sha256sum --quiet --check "$stamp" >/dev/null 2>&1; then
    echo "node_modules is installed from this package-lock.json"
    return 0
  fi
  npm ci --no-audit --no-fund --prefer-offline && sha256sum package-lock.json >"$stamp"
}
stage "npm ci" npm_install

# Style first, in seconds, beside the slow build and before the tests. A slip
# here fails the run at its end rather than at once, so the same run still
# reports every test as well.
style_status=0
format_cpp() { git ls-files -z '*.c' '*.h' '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run -Werror; }
stage "C++ format (clang-format)" format_cpp || style_status=1
# ESLint runs beside the build (its report follows the build's); its cache
# (by file content) makes a second run of one clone quick.
eslint_all() {
  npx eslint --cache --cache-strategy content --cache-location "$QUORVO_TEST_CACHE/eslint/" .
}
stage "JavaScript style (eslint)" eslint_all >"$RUN/eslint.log" 2>&1 </dev/null &
eslint_pid=$!

# The compiler cache serves both builds (tests and package); relative paths
# let another clone of the same sources hit it too.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="$QUORVO_TEST_CACHE/ccache" CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  ccache --zero-stats >/dev/null
fi
build() {
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build "$BUILD" -j"$(nproc)"
}
build_status=0
stage "Build" build || build_status=$?
wait "$eslint_pid" || style_status=1
cat "$RUN/eslint.log"
if [ "$build_status" -ne 0 ]; then
  echo "test.sh: the build failed; nothing was tested"
  exit 1
fi

export QUORVO_BIN="$BUILD/shell/quorvo"
export QUORVO_CLOUDSIM="$BUILD/cloudsim/quorvo-cloudsim"
export QUORVO_BUILD_DIR="$BUILD"

# --- The groups that run side by side -------------------------------------
# Each writes its output to its own log, printed whole when it ends; its
# stages and its status are kept for the report.
declare -A group_pid=()
declare -A group_started=()
group() {
  local name=$1
  shift
  group_started[$name]=$SECONDS
  (
    RUN_STAGE_PREFIX="$name: "
    "$@"
  ) >"$RUN/$name.log" 2>&1 </dev/null &
  group_pid[$name]=$!
  echo "== started: $name"
}
# A stage inside a group (same report line, named after the group).
group_stage() {
  local name="${RUN_STAGE_PREFIX}$1"
  shift
  stage "$name" "$@"
}

# node --test with the usual report on standard output, and the file times
# in the group's .times file.
# Exported: it runs inside the desktop sessions too.
node_tests() {
  local name=$1
  shift
  node --test --test-reporter=spec --test-reporter-destination=stdout \
    --test-reporter=./tools/test-times.mjs --test-reporter-destination="$RUN/$name.times" "$@"
}
export -f node_tests
export RUN

checks() {
  local status=0
  # clang-tidy needs the build's compile commands; it checks the C++ sources
  # (shell and stand-in) this branch changes (over all of them it takes
  # minutes: tools/tidy.sh --all).
  group_stage "C++ checks (clang-tidy)" tools/tidy.sh || status=1
  group_stage "C++ tests (CTest)" tools/test-session.sh \
    ctest --test-dir "$QUORVO_BUILD_DIR" --output-on-failure -j2 || status=1
  return "$status"
}

package() {
  local dir="$QUORVO_BUILD_DIR/package"
  group_stage "Debian package" tests/package/check-deb.sh "$dir" || return 1
  local status=0
  if [ "$(id -u)" -eq 0 ]; then
    group_stage "Debian package installed into a clean Debian 12 root" \
      tests/package/install-chroot.sh "$dir" || status=1
  else
    echo "install into a clean Debian 12 root: skipped: debootstrap and chroot need root"
  fi
  group_stage "Debian package in a bare kiosk session (cage)" \
    tests/package/kiosk-cage.sh "$dir" || status=1
  return "$status"
}

# The Chromium and real-shell files (and the soak) wait in one queue, the
# longest first by the last run's times (a file not seen yet counts as a
# minute); each desktop session takes the next file as soon as it is free, so
# the sessions end close together whatever the machine's load does to a
# file's time. A session runs one file at a time: the shell files look at the
# whole screen and its focus.
queue_files() {
  local known="$QUORVO_TEST_CACHE/times.tsv"
  [ -f "$known" ] || known=/dev/null
  find tests/web tests/soak tests/shell -maxdepth 1 -name '*.test.mjs' |
    awk -F'\t' 'FILENAME != "-" { ms[$2] = $1; next }
      { print (($0 in ms) ? ms[$0] : 60000) "\t" $0 }' "$known" - |
    sort -t "$(printf '\t')" -k1,1nr -k2,2 | cut -f2
}
# The next file of the queue; fails when none is left.
next_file() {
  local n
  {
    flock 9
    n=$(<"$RUN/queue.next")
    echo $((n + 1)) >"$RUN/queue.next"
  } 9>"$RUN/queue.lock"
  sed -n "${n}p" "$RUN/queue" | grep .
}
# Inside a session: files from the queue until it is empty.
session_files() {
  local name=$1 file count=0 status=0
  while file=$(next_file); do
    count=$((count + 1))
    node_tests "$name.$count" --test-concurrency=1 "$file" || status=1
  done
  return "$status"
}
export -f next_file session_files

group_names=()
start_group() {
  group_names+=("$1")
  group "$@"
}

start_group package package
start_group checks checks
start_group unit group_stage "JavaScript modules (node --test)" \
  node_tests unit --test-concurrency=2 tests/unit/
queue_files >"$RUN/queue"
echo 1 >"$RUN/queue.next"
for s in $(seq "$TEST_SESSIONS"); do
  start_group "e2e-$s" group_stage "Chromium and real-shell files, session $s (node --test)" \
    tools/test-session.sh bash -c 'session_files "$@"' session_files "e2e-$s"
done
if [ -x tools/windows.sh ]; then
  start_group windows group_stage "Windows program (tools/windows.sh)" tools/windows.sh
fi

# --- Waiting for the groups: each one's output as it ends ------------------
declare -A group_status=()
declare -A group_seconds=()
pending=("${group_pid[@]}")
while [ ${#pending[@]} -gt 0 ]; do
  done_pid=
  status=0
  wait -n -p done_pid "${pending[@]}" || status=$?
  if [ -z "$done_pid" ]; then
    echo "test.sh: lost track of the groups still running: ${pending[*]}" >&2
    exit 1
  fi
  for name in "${group_names[@]}"; do
    [ "${group_pid[$name]}" = "$done_pid" ] || continue
    group_status[$name]=$status
    group_seconds[$name]=$((SECONDS - group_started[$name]))
    echo
    echo "==== $name: ended with status $status after ${group_seconds[$name]} s"
    cat "$RUN/$name.log"
  done
  left=()
  for pid in "${pending[@]}"; do [ "$pid" = "$done_pid" ] || left+=("$pid"); done
  pending=("${left[@]}")
done

# --- The report --------------------------------------------------------------
overall=$style_status
echo
echo "==== Summary"
if command -v ccache >/dev/null 2>&1; then
  stats=$(ccache --show-stats | grep -iE '^ *(hits|misses):' | tr -s ' ' | paste -sd ';' - || true)
  echo "compiler cache ($CCACHE_DIR):${stats:- no compilations}"
fi
echo "Stages (seconds, status):"
awk -F'\t' '{ printf "  %5d s  %-62s %s\n", $2, $1, ($3 == 0 ? "ok" : "FAILED (" $3 ")") }' "$RUN/stages"
echo "Groups side by side (seconds, status):"
for name in "${group_names[@]}"; do
  printf '  %5d s  %-62s %s\n' "${group_seconds[$name]}" "$name" \
    "$([ "${group_status[$name]}" -eq 0 ] && echo ok || echo "FAILED (${group_status[$name]})")"
  [ "${group_status[$name]}" -eq 0 ] || overall=1
done
cat "$RUN"/*.times 2>/dev/null | sort -rn >"$RUN/times.tsv" || true
echo "The ten slowest test files:"
head -10 "$RUN/times.tsv" | awk -F'\t' '{ printf "  %7.1f s  %s\n", $1 / 1000, $2 }'
# Kept for the next run to share the shell tests fairly.
[ ! -s "$RUN/times.tsv" ] || cp "$RUN/times.tsv" "$QUORVO_TEST_CACHE/times.tsv"
[ "$style_status" -eq 0 ] || echo "style checks: FAILED (see clang-format, eslint and clang-tidy above)"
echo "Node test summaries:"
for name in "${group_names[@]}"; do
  # A session runs node once per file: its counts are added up.
  line=$({ grep -E '^ℹ (tests|pass|fail|cancelled|skipped) [0-9]+$' "$RUN/$name.log" || true; } |
    awk '{ if (!($2 in sum)) order[++n] = $2; sum[$2] += $3 }
         END { for (i = 1; i <= n; i++) printf "%s%s %d", (i > 1 ? ", " : ""), order[i], sum[order[i]] }')
  [ -z "$line" ] || printf '  %-10s %s\n' "$name" "$line"
done
{ grep -hE '^ℹ (tests|suites|pass|fail|cancelled|skipped|todo) [0-9]+$' "$RUN"/*.log || true; } |
  awk '{ sum[$2] += $3; if (!($2 in seen)) { seen[$2] = 1; order[++n] = $2 } }
       END { for (i = 1; i <= n; i++) print "ℹ " order[i] " " sum[order[i]] }'
echo "ℹ duration_ms $(((SECONDS - run_started) * 1000))"
rm -rf "$RUN"
if [ "$overall" -eq 0 ]; then
  echo "test.sh: PASS (${#group_names[@]} groups, $((SECONDS - run_started)) s)"
else
  echo "test.sh: FAIL (${#group_names[@]} groups, $((SECONDS - run_started)) s)"
fi
exit "$overall"
