#!/usr/bin/env bash
# Checks that the C and C++ sources follow the layout in .clang-format: runs
# clang-format-14 in dry-run mode over them and fails, naming each file that
# differs and how many places in it, then how many files differ. The sources
# are the tracked *.cpp, *.h and *.c files (git ls-files) when <root> is in a
# git checkout, else every such file under cl game tests bench tools (build
# folders left out). Fails too when clang-format-14 or the style file is
# missing. Run by CTest as
#   tools/check_format.sh <root> [<style file>]
# where <style file> defaults to <root>/.clang-format (the one style file of
# the repository, which holds for every folder).
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <root> [<style file>]" >&2
  exit 2
fi
root=$1
style=${2:-$root/.clang-format}
clang_format=clang-format-14

if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format not found: install Debian's package clang-format-14 (tools/setup.sh does)" >&2
  exit 1
fi
if [ ! -f "$style" ]; then
  echo "No style file $style" >&2
  exit 1
fi
style=$(realpath "$style")
cd "$root"

# Not checked, and said so below when met: inputs of the checks themselves,
# which no build compiles.
#  - tests/data/include_check/: the planted offences of the include check
#    (tools/check_includes.cmake); some are laid out oddly on purpose
#    ("  #  include <SDL.h>"), since that check must see through it.
#  - tests/data/format_check/: the planted misformatted file of this check.
excluded='^tests/data/(include_check|format_check)/'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  listed_by="git ls-files"
  mapfile -t all < <(git ls-files -- '*.cpp' '*.h' '*.c')
else
  listed_by="find"
  mapfile -t all < <(find cl game tests bench tools \
    \( -type d \( -name 'build' -o -name 'build-*' \) -prune \) -o \
    \( -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print \) 2>/dev/null | sort)
fi

files=()
skipped=0
for f in "${all[@]}"; do
  if [[ $f =~ $excluded ]]; then
    skipped=$((skipped + 1))
  elif [ -f "$f" ]; then
    files+=("$f")
  fi
done
if [ ${#files[@]} -eq 0 ]; then
  echo "No C or C++ sources found under $root ($listed_by)" >&2
  exit 1
fi

differing=0
for f in "${files[@]}"; do
  # One "code should be clang-formatted" warning per place that differs.
  if ! out=$("$clang_format" --dry-run -Werror --style="file:$style" "$f" 2>&1); then
    places=$(grep -c 'code should be clang-formatted' <<<"$out" || true)
    if [ "$places" -gt 0 ]; then
      first=$(grep -m1 'code should be clang-formatted' <<<"$out" | cut -d: -f2)
      what="$places places differ"
      [ "$places" -eq 1 ] && what="1 place differs"
      echo "$f: $what from the layout in .clang-format (first at line $first)"
    else
      # Not a layout difference: clang-format itself failed on the file.
      echo "$f: $clang_format failed: $out"
    fi
    differing=$((differing + 1))
  fi
done

if [ $skipped -gt 0 ]; then
  echo "Not checked: $skipped files under tests/data/include_check/ and tests/data/format_check/" \
       "(inputs of the include and layout checks)"
fi
if [ $differing -gt 0 ]; then
  echo "$differing of ${#files[@]} files differ from the layout in .clang-format (files listed by $listed_by);" \
       "reformat each with: $clang_format -i <file>"
  exit 1
fi
echo "All ${#files[@]} files follow .clang-format (files listed by $listed_by)"
