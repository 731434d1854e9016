#!/usr/bin/env bash
# Reads a generated capture of N frames (default 1000000) with `brennic
# monitor --read`, as text and as JSON, and measures in the same run the
# codec's own decode of the same messages (codec_bench's
# BM_DecodeWithCachedProfiles); prints the CPU time a frame of each and the
# ratios. The machine's load is printed too: on a shared machine, compare
# ratios from one run only.
#   bench/monitor_read.sh [BUILD_DIR] [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
count=${2:-1000000}
tool=$build/bin/brennic
bench=$build/bin/codec_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/python/make_capture.py" "$count" > "$work/capture.pcap"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# CPU seconds (user + system) of one command, its output to a file.
cpu_seconds() {
    local out=$1
    shift
    local TIMEFORMAT='%U %S'
    local times
    times=$( { time "$@" > "$out" 2>&3; } 3>&2 2>&1 )
    echo "$times" | awk '{ printf "%.3f", $1 + $2 }'
}

codec_us() {
    "$bench" --benchmark_filter='BM_DecodeWithCachedProfiles$' --benchmark_format=csv \
             --benchmark_min_time=2 2> /dev/null |
        awk -F, '/BM_DecodeWithCachedProfiles/ { printf "%.3f", $4 / 1000 }'
}

codec_before=$(codec_us)
text_s=$(cpu_seconds "$work/text.txt" "$tool" monitor --read "$work/capture.pcap")
json_s=$(cpu_seconds "$work/json.txt" "$tool" monitor --read "$work/capture.pcap" --json)
codec_after=$(codec_us)
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

lines=$(wc -l < "$work/text.txt")
[ "$lines" -eq "$count" ] || { echo "monitor --read gave $lines lines for $count frames" >&2; exit 1; }
codec=$(echo "($codec_before + $codec_after) / 2" | bc -l)
text_us=$(echo "$text_s * 1000000 / $count" | bc -l)
json_us=$(echo "$json_s * 1000000 / $count" | bc -l)
printf 'frames: %d\n' "$count"
printf 'codec decode (BM_DecodeWithCachedProfiles, CPU): %.2f us a frame (%.2f before, %.2f after)\n' \
       "$codec" "$codec_before" "$codec_after"
printf 'monitor --read, text (CPU): %.2f us a frame, %.2f times the codec\n' "$text_us" \
       "$(echo "$text_us / $codec" | bc -l)"
printf 'monitor --read --json (CPU): %.2f us a frame, %.2f times the codec\n' "$json_us" \
       "$(echo "$json_us / $codec" | bc -l)"
