#!/usr/bin/env bash
# Prints this machine's apt sources for one Debian release as one-line entries
# ("deb URI SUITE COMPONENTS"), read from /etc/apt/sources.list and
# /etc/apt/sources.list.d (both the one-line and the deb822 format), so that a
# clean root made for tests uses the same mirrors as the machine.
# Usage: tests/package/debian-sources.sh [release]   (default bookworm)
set -euo pipefail
RELEASE="${1:-bookworm}"
APT_DIR="${APT_DIR:-/etc/apt}"

files=()
for f in "$APT_DIR/sources.list" "$APT_DIR"/sources.list.d/*.list "$APT_DIR"/sources.list.d/*.sources; do
  [ -f "$f" ] && files+=("$f")
done
[ ${#files[@]} -gt 0 ] || exit 0

awk -v release="$RELEASE" '
  function wanted(suite) { return suite == release || index(suite, release "-") == 1 }
  function emit(uri, suite, comps) {
    sub(/\/+$/, "", uri)
    if (wanted(suite) && !seen[uri " " suite]++) print "deb " uri " " suite " " comps
  }
  function flush(   n, m, i, j, U, S) {
    if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no") {
      n = split(uris, U, /[ \t]+/); m = split(suites, S, /[ \t]+/)
      for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) emit(U[i], S[j], comps)
    }
    types = uris = suites = comps = enabled = ""
  }
  FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
  /^[ \t]*#/ { next }
  # deb822: paragraphs of "Field: value"; continuation lines start with a blank.
  deb822 && /^[ \t]*$/ { flush(); next }
  deb822 && /^[A-Za-z-]+:/ {
    key = tolower(substr($0, 1, index($0, ":") - 1))
    value = substr($0, index($0, ":") + 1)
    gsub(/^[ \t]+|[ \t]+$/, "", value)
    if (key == "types") types = value
    else if (key == "uris") uris = value
    else if (key == "suites") suites = value
    else if (key == "components") comps = value
    else if (key == "enabled") enabled = tolower(value)
    next
  }
  deb822 { next }
  # One-line: deb [options] URI SUITE COMPONENT...
  $1 == "deb" {
    line = $0
    gsub(/\[[^]]*\]/, "", line)
    n = split(line, F, /[ \t]+/)
    if (n < 4) next
    comps = F[4]
    for (i = 5; i <= n; i++) comps = comps " " F[i]
    emit(F[2], F[3], comps)
    comps = ""
  }
  END { flush() }
' "${files[@]}"
