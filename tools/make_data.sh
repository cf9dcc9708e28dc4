#!/usr/bin/env bash
# Remakes every file in data/ from the sources in tools/art/:
# resources.xml, the pictures (SVG drawn by make_art.py, turned into PNG by
# rsvg-convert) and the hit sound. Needs python3 and rsvg-convert
# (librsvg2-bin); playing and testing need neither, since data/ is committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data="$root/data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }

rm -rf "$data/Gfx" "$data/Sound"
python3 "$root/tools/art/make_art.py" "$work" "$data"
for svg in "$work"/*.svg; do
  name=$(basename "$svg" .svg)
  out="$data/${name//__//}.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert --format=png --output="$out" "$svg"
done
echo "data/ remade:"
(cd "$data" && find . -type f | sort)
