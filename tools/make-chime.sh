#!/usr/bin/env bash
# Makes panel/ding.mp3, the announcement chime: two soft bell-like strikes,
# 880 Hz then 660 Hz, each a fundamental with two quieter overtones and a
# long logarithmic decay, normalised to -1 dBFS. Needs sox and libsox-fmt-mp3.
# Usage: tools/make-chime.sh [output]   (default: panel/ding.mp3)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/panel/ding.mp3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=44100
# -R repeatable, -D no dither: the same file every time.
sx() { sox -R -D "$@"; }
calc() { awk "BEGIN { print $1 }"; }

# bell FILE FREQ LENGTH: fundamental + octave + a non-harmonic partial (x2.76)
# that fades faster, which is what makes a struck bar sound like a bell.
bell() {
  local file="$1" f="$2" len="$3"
  sx -n -r "$rate" -c 1 "$work/f.wav" synth "$len" sine "$f" fade l 0.004 "$len" "$len"
  sx -n -r "$rate" -c 1 "$work/o.wav" synth "$len" sine "$(calc "$f*2")" \
    fade l 0.004 "$len" "$(calc "$len*0.9")"
  sx -n -r "$rate" -c 1 "$work/p.wav" synth "$len" sine "$(calc "$f*2.76")" \
    fade l 0.002 "$len" "$(calc "$len*0.97")"
  sx -m -v 0.62 "$work/f.wav" -v 0.22 "$work/o.wav" -v 0.10 "$work/p.wav" "$file"
}

bell "$work/high.wav" 880 1.05
bell "$work/low.wav" 660 1.25
# The second strike starts 0.45 s after the first and rings over its tail.
sx "$work/low.wav" "$work/low-late.wav" pad 0.45
sx -m "$work/high.wav" "$work/low-late.wav" "$work/mix.wav" norm -1 fade t 0 1.7 0.05
sx "$work/mix.wav" -C 64 "$out"
echo "wrote $out ($(stat -c %s "$out") bytes, $(soxi -D "$out") s)"
