#!/usr/bin/env bash
# Builds the seed corpus of the fuzz target from the whole-run cases: the
# input file of every case under tests/cases/ (the first file named on its
# command line, or the first answer at its prompts that is not blank), one
# file per case.
# Usage: bash tests/fuzz/make_corpus.sh OUTDIR   (OUTDIR is emptied first)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:?usage: make_corpus.sh OUTDIR}
rm -rf "$out"
mkdir -p "$out"
count=0
for dir in tests/cases/*/; do
  dir=${dir%/}
  name=
  if [ -f "$dir/args" ]; then
    # Options come first; "--" ends them.
    name=$(awk 'names { print; exit } /^--$/ { names = 1; next } !/^--/ { print; exit }' "$dir/args")
  elif [ -f "$dir/stdin" ]; then
    name=$(awk '{ sub(/\r$/, ""); sub(/ +$/, "") } $0 != "" { print; exit }' "$dir/stdin")
  fi
  name=${name%$'\r'}
  [ -n "$name" ] && [ -f "$dir/$name" ] || continue
  cp "$dir/$name" "$out/$(basename "$dir")"
  count=$((count + 1))
done
echo "seed corpus: $count inputs in $out"
