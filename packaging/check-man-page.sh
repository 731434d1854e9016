#!/usr/bin/env bash
# Checks a generated man page: groff reads it without a warning, man-db's
# lexgrog finds the NAME line that whatis and apropos use, and the rendered
# page holds every expected word.
#   check-man-page.sh PAGE [EXPECTED...]
set -euo pipefail
page=$1
shift

warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then
    echo "groff warns about $page:" >&2
    echo "$warnings" >&2
    exit 1
fi
lexgrog "$page" >/dev/null || { echo "no NAME line whatis can read in $page" >&2; exit 1; }

text=$(MANWIDTH=100 man -l -P cat "$page" 2>/dev/null | col -b)
for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -q "^$section" <<<"$text" || { echo "$page has no $section section" >&2; exit 1; }
done
for word in "$@"; do
    grep -qF -- "$word" <<<"$text" || { echo "$page does not mention $word" >&2; exit 1; }
done
echo "$page: clean, $# expected words found"
