# Sourced by the comparison scripts of bench/.

# "CPU WALL" seconds of one command, its input and output given as files:
# CPU time (user + system), which other work on a shared machine stretches
# least, and wall time. Its own error output goes to ours.
times_of() {
    local in=$1 out=$2
    shift 2
    local TIMEFORMAT='%U %S %R'
    local times
    times=$( { time "$@" < "$in" > "$out" 2>&3; } 3>&2 2>&1 )
    echo "$times" | awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }'
}

# The load average over 1, 5 and 15 minutes.
load_average() { cut -d' ' -f1-3 /proc/loadavg; }
