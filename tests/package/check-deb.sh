#!/usr/bin/env bash
# Builds the Debian package and checks what it holds: the program, its desktop
# entry and icons, the autostart entry, the user service, the manual page, the
# documentation, and the control fields. Runs lintian too when it is installed.
# Usage: tests/package/check-deb.sh [build-folder]   (default /tmp/build-deb)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-/tmp/build-deb}"

# Only what the package holds is built: packing does not build every target.
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORVO_BUILD_TESTS=OFF -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target quorvo quorvo_changelog quorvo_manpage
rm -f "$BUILD"/quorvo_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB="$(ls "$BUILD"/quorvo_*.deb)"
echo "package: $DEB"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

CONTENTS="$(dpkg-deb -c "$DEB")"
expect_file() {
  # $1 path, $2 wanted permission string prefix (e.g. -rwxr-xr-x)
  local line
  line="$(grep -E " \./${1#/}\$" <<<"$CONTENTS" || true)"
  if [ -z "$line" ]; then fail "missing $1"; return; fi
  [ -z "${2:-}" ] || [[ "$line" == "$2"* ]] || fail "$1 has mode ${line%% *}, wanted $2"
  [[ "$line" == *" root/root "* ]] || fail "$1 is not owned by root"
}
expect_file /usr/bin/quorvo -rwxr-xr-x
expect_file /usr/share/applications/com.kavrell.quorvo.desktop -rw-r--r--
expect_file /usr/share/icons/hicolor/32x32/apps/com.kavrell.quorvo.png
expect_file /usr/share/icons/hicolor/128x128/apps/com.kavrell.quorvo.png
expect_file /usr/share/icons/hicolor/256x256/apps/com.kavrell.quorvo.png
expect_file /etc/xdg/autostart/com.kavrell.quorvo.desktop -rw-r--r--
expect_file /etc/quorvo/quorvo.conf -rw-r--r--
expect_file /usr/libexec/quorvo/quorvo-autostart -rwxr-xr-x
expect_file /usr/lib/systemd/user/quorvo.service -rw-r--r--
expect_file /usr/share/man/man1/quorvo.1.gz -rw-r--r--
expect_file /usr/share/doc/quorvo/guia-do-operador.md
expect_file /usr/share/doc/quorvo/copyright
expect_file /usr/share/doc/quorvo/changelog.gz
if grep -qE '\./usr/local/|\./(tmp|root|home)/' <<<"$CONTENTS"; then
  fail "files outside the package's own folders"
fi

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = quorvo ] || fail "Package is $(field Package)"
[ "$(field Version)" = 0.20.0 ] || fail "Version is $(field Version)"
for dep in libwebkit2gtk-4.1-0 libespeak-ng1 libxss1 espeak-ng-data gstreamer1.0-plugins-good; do
  field Depends | grep -q "$dep" || fail "Depends lacks $dep: $(field Depends)"
done
dpkg-deb --ctrl-tarfile "$DEB" | tar -xO ./conffiles 2>/dev/null |
  grep -qx /etc/xdg/autostart/com.kavrell.quorvo.desktop || fail "autostart entry is not a conffile"
dpkg-deb --ctrl-tarfile "$DEB" | tar -xO ./conffiles 2>/dev/null |
  grep -qx /etc/quorvo/quorvo.conf || fail "the settings file is not a conffile"

# The installed tree: desktop entries and the unit must be valid as shipped.
STAGE="$(mktemp -d)"
trap 'rm -rf "$STAGE"' EXIT
dpkg-deb -x "$DEB" "$STAGE"
if command -v desktop-file-validate >/dev/null; then
  for f in "$STAGE"/usr/share/applications/*.desktop "$STAGE"/etc/xdg/autostart/*.desktop; do
    desktop-file-validate "$f" || fail "invalid desktop entry $f"
  done
fi
if command -v systemd-analyze >/dev/null; then
  out="$(systemd-analyze verify --user "$STAGE/usr/lib/systemd/user/quorvo.service" 2>&1 || true)"
  grep -v "/usr/bin/quorvo" <<<"$out" | grep -qi "error\|invalid\|unknown" &&
    fail "systemd unit: $out"
fi
"$STAGE/usr/bin/quorvo" --version >/dev/null 2>&1 || fail "the packaged program does not run --version"
# Built with Debian's hardening flags (cmake/hardening.cmake): read-only
# relocations, bound at start. lintian below checks the fortified functions.
readelf -lW "$STAGE/usr/bin/quorvo" | grep -q GNU_RELRO || fail "quorvo is not linked with relro"
readelf -dW "$STAGE/usr/bin/quorvo" | grep -qE '\(BIND_NOW\)|\(FLAGS_1\).*NOW' ||
  fail "quorvo is not linked with immediate binding (bindnow)"
# The settings file as shipped sets nothing: every key is commented out.
grep -qE '^[[:space:]]*[a-z]+[[:space:]]*=' "$STAGE/etc/quorvo/quorvo.conf" &&
  fail "the shipped settings file sets a key"
grep -qx '\[painel\]' "$STAGE/etc/quorvo/quorvo.conf" || fail "the settings file lacks [painel]"

# The manual page formats without warnings, carries the package's version and
# has an entry for every option that --help lists.
MANPAGE="$STAGE/usr/share/man/man1/quorvo.1.gz"
if [ -f "$MANPAGE" ]; then
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$MANPAGE" 2>&1 >/dev/null || true)"
  [ -z "$warnings" ] || fail "manual page: $warnings"
  page="$(zcat "$MANPAGE" | sed 's/\\-/-/g')"
  grep -q "^\.TH QUORVO 1 .*\"Quorvo $(field Version)\"" <<<"$page" ||
    fail "manual page is not of version $(field Version)"
  for option in $("$STAGE/usr/bin/quorvo" --help | grep -oE '^ +--[a-z-]+' | tr -d ' '); do
    grep -qE "^\.B[IR]? +$option( |\$)" <<<"$page" || fail "manual page lacks $option"
  done
fi

if command -v lintian >/dev/null; then
  # Tags that follow from shipping one self-built binary package rather than
  # a Debian source package; every other error fails the check.
  if ! lintian --fail-on error --suppress-tags \
      initial-upload-closes-no-bugs,no-copyright-file "$DEB"; then
    fail "lintian reports errors"
  fi
else
  echo "lintian not installed: skipped"
fi

if [ "$failures" -gt 0 ]; then
  echo "check-deb: $failures problem(s)" >&2
  exit 1
fi
echo "check-deb: OK"
