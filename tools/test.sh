#!/usr/bin/env bash
# Builds everything and runs every test: C++ (CTest), the pure JavaScript
# modules, the document in Chromium against the cloud stand-in, the real
# shell under a virtual display, and the Debian package (its contents, then,
# as root, its installation into a clean Debian 12 root, and the packaged
# program in a kiosk session). Ends with the test runner's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${QUORVO_BUILD_DIR:-$ROOT/build}

if [ "$(id -u)" -eq 0 ]; then tools/deps-debian.sh; fi
npm ci --no-audit --no-fund

# Style first, in seconds, before the slow build and tests. A slip here fails
# the run at its end rather than at once, so the same run still reports every
# test as well.
style_status=0
echo "== C++ format (clang-format)"
git ls-files -z '*.c' '*.h' '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run -Werror || style_status=1
echo "== JavaScript style (eslint)"
npx eslint . || style_status=1

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"
# clang-tidy needs the build's compile commands; it checks the C++ sources
# (shell and stand-in) this branch changes (over all of them it takes
# minutes: tools/tidy.sh --all).
echo "== C++ checks (clang-tidy)"
QUORVO_BUILD_DIR="$BUILD" tools/tidy.sh || style_status=1

# The Windows program, cross-built and tested under Wine (its own display).
echo "== Windows program (MinGW-w64, Wine)"
tools/windows.sh || style_status=1

export QUORVO_BIN="$BUILD/shell/quorvo"
export QUORVO_CLOUDSIM="$BUILD/cloudsim/quorvo-cloudsim"
export QUORVO_BUILD_DIR="$BUILD"
export QUORVO_STYLE_STATUS=$style_status

# Everything runs inside one virtual display with a window manager, a D-Bus
# session with an unlocked keyring and a null audio sink.
exec tools/test-session.sh bash -c '
  status=$QUORVO_STYLE_STATUS
  echo "== C++ tests (CTest)"
  ctest --test-dir "$QUORVO_BUILD_DIR" --output-on-failure -j2 || status=1
  echo "== Debian package"
  if tests/package/check-deb.sh "$QUORVO_BUILD_DIR/package"; then
    echo "== Debian package installed into a clean Debian 12 root"
    if [ "$(id -u)" -eq 0 ]; then
      tests/package/install-chroot.sh "$QUORVO_BUILD_DIR/package" || status=1
    else
      echo "skipped: debootstrap and chroot need root"
    fi
    echo "== Debian package in a bare kiosk session (cage)"
    tests/package/kiosk-cage.sh "$QUORVO_BUILD_DIR/package" || status=1
  else
    status=1
  fi
  echo "== JavaScript, browser and shell tests (node --test)"
  node --test --test-concurrency=1 tests/unit/ tests/web/ tests/soak/ tests/shell/ || status=1
  exit $status
'
