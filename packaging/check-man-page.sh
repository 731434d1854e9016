#!/usr/bin/env bash
# Checks a generated man page: groff reads it without a warning, man-db's
# lexgrog finds the NAME line that whatis and apropos use, and the rendered
# page holds every expected word. With --table, the SYNOPSIS holds every
# form of PROGRAM's commands in the option table that TOOL prints, and the
# page every option of it.
#   check-man-page.sh PAGE [--table TOOL PROGRAM] [EXPECTED...]
set -euo pipefail
page=$1
shift
tool=""
if [ "${1:-}" = --table ]; then
    tool=$2
    program=$3
    shift 3
fi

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
if [ -n "$tool" ]; then
    table=$("$tool" --options-table)
    # The SYNOPSIS section as one line: forms that wrap still compare.
    synopsis=$(awk '/^SYNOPSIS/ { on = 1; next } on && /^[A-Z]/ { exit } on' <<<"$text" | tr -s ' \n' '  ')
    while IFS= read -r form; do
        [[ $synopsis == *"$form"* ]] || { echo "$page: SYNOPSIS lacks '$form'" >&2; exit 1; }
    done < <(awk -v p="$program" '$1 == p && $3 == "form" {
        line = p (($2 == "-") ? "" : " " $2)
        for (i = 4; i <= NF; ++i) line = line " " $i
        print line }' <<<"$table")
    while read -r option; do
        grep -qF -- "$option" <<<"$text" || { echo "$page does not mention $option" >&2; exit 1; }
    done < <(awk -v p="$program" '$1 == p && $3 == "option" { print $4; if ($5 != "-") print $5 }' <<<"$table")
    if [ "$program" = brennic-sim ]; then
        options=$(awk '/^OPTIONS/ { on = 1; next } on && /^[A-Z]/ { exit } on' <<<"$text")
        grep -q -- --nodes <<<"$options" || { echo "$page has no OPTIONS section listing the options" >&2; exit 1; }
    fi
fi
for word in "$@"; do
    grep -qF -- "$word" <<<"$text" || { echo "$page does not mention $word" >&2; exit 1; }
done
echo "$page: clean, $# expected words found"
