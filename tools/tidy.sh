#!/usr/bin/env bash
# Runs clang-tidy (the project's .clang-tidy) over the C++ sources of the
# shell and the cloud stand-in that differ from main, or over all of them
# with --all; folders after the options narrow the set
# (tools/tidy.sh --all cloudsim). Needs a configured build
# (compile_commands.json and the generated headers). Over every file it takes
# minutes of CPU, so the test run checks only the files a branch changes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${QUORVO_BUILD_DIR:-$PWD/build}
all=
if [ "${1:-}" = --all ]; then
  all=1
  shift
fi
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=(shell cloudsim bench/cloudsim common)
patterns=()
for d in "${dirs[@]}"; do patterns+=("${d%/}/*.cpp" "${d%/}/*.hpp"); done

changed=()
if [ -n "$all" ]; then
  mapfile -t changed < <(git ls-files -- "${patterns[@]}")
else
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
  # On main itself, the last commit's changes.
  if [ "$base" = "$(git rev-parse HEAD)" ]; then base=$(git rev-parse HEAD~1 2>/dev/null || echo "$base"); fi
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- "${patterns[@]}")
fi
# Headers are checked through the sources that include them: a changed
# header brings in its own source file, when it has one.
sources=()
for f in "${changed[@]}"; do
  case $f in
    *.hpp) [ -f "${f%.hpp}.cpp" ] && sources+=("${f%.hpp}.cpp") ;;
    *) sources+=("$f") ;;
  esac
done
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u | sed '/^$/d')
# Only files in the build: a source outside it has no compile command.
checked=()
for f in "${sources[@]}"; do
  grep -q "\"file\": \"$PWD/$f\"" "$BUILD/compile_commands.json" && checked+=("$PWD/$f")
done
if [ ${#checked[@]} -eq 0 ]; then
  echo "no C++ source to check"
  exit 0
fi
echo "clang-tidy over ${#checked[@]} file(s)"
out=$(run-clang-tidy -p "$BUILD" -j"$(nproc)" -quiet "${checked[@]}" 2>&1) || true
out=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$out")
if grep -E '(warning|error):' <<<"$out"; then exit 1; fi
