#!/usr/bin/env bash
# Opens one generated capture of N frames (default 1000000) in Brennic
# Console and reads it with `brennic monitor --read FILE > /dev/null`, in
# turn, ROUNDS times each (default 2), and prints the best wall time of
# each and their ratio. The console's open is timed inside the window's
# process (console_bench --open FILE: the window made with --read FILE, up
# to the list showing its rows), as well as the whole process (toolkit
# start and exit included). Memory: the console's max RSS with the capture
# open against its max RSS with an empty capture, per record. The
# machine's load is printed: on a shared machine, compare within one run.
#   bench/console_capture_vs_monitor.sh BUILD_DIR [N] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/timing.sh"
build=${1:?usage: console_capture_vs_monitor.sh BUILD_DIR [N] [ROUNDS]}
count=${2:-1000000}
rounds=${3:-2}
tool=$build/bin/brennic
bench=$build/bin/console_bench
for program in "$tool" "$bench" /usr/bin/time; do
    [ -x "$program" ] || { echo "missing $program" >&2; exit 1; }
done
command -v xvfb-run > /dev/null || { echo "missing xvfb-run" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --write-capture "$work/capture.pcap" "$count"
"$bench" --write-capture "$work/empty.pcap" 0

# The figures of GNU time's verbose report: "WALL_S MAX_RSS_KB".
time_figures() {
    awk -F': ' '
        /Elapsed \(wall clock\)/ { n = split($2, part, ":"); wall = 0
                                   for (i = 1; i <= n; ++i) wall = wall * 60 + part[i] }
        /Maximum resident set size/ { rss = $2 }
        END { printf "%.3f %d\n", wall, rss }' "$1"
}

# "WALL_S MAX_RSS_KB" of the monitor reading the capture.
monitor_run() {
    /usr/bin/time -v -o "$work/monitor.time" "$tool" monitor --read "$work/capture.pcap" > /dev/null 2> "$work/monitor.err"
    time_figures "$work/monitor.time"
}

# "SHOWN_MS RECORDS WALL_S MAX_RSS_KB" of the console opening a capture.
console_run() {
    xvfb-run -a /usr/bin/time -v -o "$work/console.time" "$bench" --open "$1" > "$work/console.out"
    local shown records
    shown=$(awk '$1 == "shown_ms" { print $2 }' "$work/console.out")
    records=$(awk '$1 == "records" { print $2 }' "$work/console.out")
    echo "$shown $records $(time_figures "$work/console.time")"
}

# The lower of two numbers.
least() { echo "if ($1 < $2) $1 else $2" | bc -l; }

echo "load before: $(load_average)"
best_monitor=""; best_shown=""; best_process=""; rss_full=""
for ((round = 1; round <= rounds; ++round)); do
    read -r monitor_wall monitor_rss < <(monitor_run)
    read -r shown records process_wall console_rss < <(console_run "$work/capture.pcap")
    [ "$records" -eq "$count" ] || { echo "the console shows $records records for $count frames" >&2; exit 1; }
    printf 'round %d: monitor --read %.2f s (max RSS %d KiB); console shown after %.0f ms, process %.2f s (max RSS %d KiB)\n' \
           "$round" "$monitor_wall" "$monitor_rss" "$shown" "$process_wall" "$console_rss"
    best_monitor=$(least "${best_monitor:-$monitor_wall}" "$monitor_wall")
    best_shown=$(least "${best_shown:-$shown}" "$shown")
    best_process=$(least "${best_process:-$process_wall}" "$process_wall")
    rss_full=$(least "${rss_full:-$console_rss}" "$console_rss")
done
read -r _ empty_records _ rss_empty < <(console_run "$work/empty.pcap")
[ "$empty_records" -eq 0 ] || { echo "the empty capture gave $empty_records records" >&2; exit 1; }
echo "load after: $(load_average)"

printf 'frames: %d\n' "$count"
printf 'monitor --read > /dev/null: %.2f s (best of %d)\n' "$best_monitor" "$rounds"
printf 'console, window made to list shown: %.0f ms, %.2f of the monitor'"'"'s time\n' "$best_shown" \
       "$(echo "$best_shown / 1000 / $best_monitor" | bc -l)"
printf 'console, whole process (toolkit start and exit too): %.2f s, %.2f of the monitor'"'"'s time\n' \
       "$best_process" "$(echo "$best_process / $best_monitor" | bc -l)"
printf 'console max RSS: %d KiB with the capture, %d KiB with an empty one: %.1f bytes a record\n' \
       "$rss_full" "$rss_empty" "$(echo "($rss_full - $rss_empty) * 1024 / $count" | bc -l)"
