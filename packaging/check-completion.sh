#!/usr/bin/env bash
# Drives the bash completion as bash does on Tab and checks what it offers.
#   check-completion.sh COMPLETION_FILE BRENNIC BRENNIC_SIM
# No -e: completion functions, as bash runs them, may end on a failed compgen.
set -uo pipefail
completion=$1
brennic=$2
sim=$3
# shellcheck disable=SC1090
source "$completion"

failures=0
# offers EXPECTED WORD... : completing the last word offers every EXPECTED.
offers() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _brennic
    local offered=" ${COMPREPLY[*]} "
    for word in $expected; do
        if [[ $offered != *" $word "* ]]; then
            echo "completing '$*' offers '${COMPREPLY[*]}', without '$word'" >&2
            failures=$((failures + 1))
        fi
    done
}

offers "encode decode ports send nodes monitor dissector sigrok-decoder line-vcd --help --version" "$brennic" ""
offers "monitor" "$brennic" mon
offers "--port --pcap --profiles --count --verbose --help" "$brennic" monitor --
offers "--format --logical --each-line" "$brennic" encode --
offers "TEST" "$brennic" nodes --port ""
offers "--link --fast --nodes --no-echo" "$sim" --
# Values of options that take one are not options.
COMP_WORDS=("$brennic" decode --profiles --)
COMP_CWORD=3
_brennic
if [[ " ${COMPREPLY[*]} " == *" --verbose "* ]]; then
    echo "the value of --profiles was completed as an option" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "completion offers what the programs' help lists"
[ "$failures" -eq 0 ]
