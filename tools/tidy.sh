#!/usr/bin/env bash
# Runs clang-tidy (the project's .clang-tidy) over the shell's C++ sources
# that differ from main, or over all of them with --all. Needs a configured
# build (compile_commands.json and the generated headers). Over every file it
# takes minutes of CPU, so the test run checks only the files a branch changes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${QUORVO_BUILD_DIR:-$PWD/build}
all=${1:-}

sources=()
if [ "$all" = --all ]; then
  mapfile -t sources < <(git ls-files 'shell/*.cpp')
else
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
  # On main itself, the last commit's changes.
  if [ "$base" = "$(git rev-parse HEAD)" ]; then base=$(git rev-parse HEAD~1 2>/dev/null || echo "$base"); fi
  mapfile -t sources < <(git diff --name-only --diff-filter=d "$base" -- 'shell/*.cpp')
fi
# Only files in the build: a source outside it has no compile command.
checked=()
for f in "${sources[@]}"; do
  grep -q "\"file\": \"$PWD/$f\"" "$BUILD/compile_commands.json" && checked+=("$PWD/$f")
done
if [ ${#checked[@]} -eq 0 ]; then
  echo "no shell C++ source to check"
  exit 0
fi
echo "clang-tidy over ${#checked[@]} file(s)"
# Headers are checked through the sources that include them.
out=$(run-clang-tidy -p "$BUILD" -j"$(nproc)" -quiet "${checked[@]}" 2>&1) || true
out=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$out")
if grep -E '(warning|error):' <<<"$out"; then exit 1; fi
