#!/usr/bin/env bash
# Drives the bash completion as bash does on Tab and checks that it offers
# exactly what the programs' option table says each command accepts.
#   check-completion.sh COMPLETION_FILE BRENNIC BRENNIC_SIM
# No -e: completion functions, as bash runs them, may end on a failed compgen.
set -uo pipefail
completion=$1
brennic=$2
sim=$3
# shellcheck disable=SC1090
source "$completion"

failures=0
fail() {
    echo "$*" >&2
    failures=$((failures + 1))
}
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _brennic
}
sorted() { tr ' ' '\n' <<<"$*" | grep -v '^$' | sort -u | tr '\n' ' '; }

# exactly EXPECTED WORD... : completing the last word offers EXPECTED, no more.
exactly() {
    local expected=$1
    shift
    complete_words "$@"
    [[ $(sorted "${COMPREPLY[*]}") == "$(sorted "$expected")" ]] ||
        fail "completing '$*' offers '$(sorted "${COMPREPLY[*]}")', not '$(sorted "$expected")'"
}
# offers/lacks WORD WORDS... : completing the last word offers WORD or not.
offers() {
    local word=$1
    shift
    complete_words "$@"
    [[ " ${COMPREPLY[*]} " == *" $word "* ]] || fail "completing '$*' offers '${COMPREPLY[*]}', without '$word'"
}
lacks() {
    local word=$1
    shift
    complete_words "$@"
    [[ " ${COMPREPLY[*]} " != *" $word "* ]] || fail "completing '$*' offers '$word'"
}

table=$("$brennic" --options-table)
[[ $("$sim" --options-table) == "$table" ]] || fail "brennic and brennic-sim print different option tables"
commands=$(awk '$1 == "brennic" { print $2 }' <<<"$table" | uniq | tr '\n' ' ')
exactly "$commands help --help --version" "$brennic" ""
exactly "$commands" "$brennic" help ""

# Every command offers its table's options, long and short, and nothing else.
while read -r program command; do
    tool=$brennic
    words=("$brennic" "$command")
    if [[ $program == brennic-sim ]]; then
        tool=$sim
        words=("$sim")
    fi
    expected=$(awk -v p="$program" -v c="$command" \
        '$1 == p && $2 == c && $3 == "option" { print $4; if ($5 != "-") print $5 }' <<<"$table" | tr '\n' ' ')
    exactly "$expected" "${words[@]}" -
    # A value-taking option is followed by its value, never by options.
    awk -v p="$program" -v c="$command" '$1 == p && $2 == c && $3 == "option" && $6 != "-" { print $4 }' <<<"$table" |
        while read -r option; do
            complete_words "${words[@]}" "$option" --
            [[ " ${COMPREPLY[*]} " != *" --help "* ]] || fail "the value of $program $command $option was completed as an option"
        done
done < <(awk '$3 == "operands" { print $1, $2 }' <<<"$table")

# The mistakes the table fixed.
lacks --pcap "$brennic" dissector --
offers -o "$brennic" dissector -
offers -o "$brennic" line-vcd -
lacks --port "$sim" --
offers TEST "$brennic" nodes --port ""
offers TEST "$brennic" send --port ""
lacks TEST "$brennic" monitor --port ""
offers --read "$brennic" monitor --r
# Operands: a folder for sigrok-decoder, bytes (nothing to offer) for decode.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder" && touch "$work/file"
exactly "$work/folder" "$brennic" sigrok-decoder "$work/"
exactly "$work/file $work/folder" "$brennic" encode "$work/"
exactly "" "$brennic" decode "$work/"
exactly "" "$brennic" ports "$work/"

[ "$failures" -eq 0 ] && echo "completion offers exactly what the option table lists"
[ "$failures" -eq 0 ]
