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
source "$root/bench/timing.sh"
build=${1:-$root/build}
count=${2:-1000000}
tool=$build/bin/brennic
bench=$build/bin/codec_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/python/make_capture.py" "$count" > "$work/capture.pcap"
echo "load before: $(load_average)"

codec_us() {
    "$bench" --benchmark_filter='BM_DecodeWithCachedProfiles$' --benchmark_format=csv \
             --benchmark_min_time=2 2> /dev/null |
        awk -F, '/BM_DecodeWithCachedProfiles/ { printf "%.3f", $4 / 1000 }'
}

codec_before=$(codec_us)
read -r text_s text_wall < <(times_of /dev/null "$work/text.txt" "$tool" monitor --read "$work/capture.pcap")
read -r json_s json_wall < <(times_of /dev/null "$work/json.txt" "$tool" monitor --read "$work/capture.pcap" --json)
codec_after=$(codec_us)
echo "load after: $(load_average)"

lines=$(wc -l < "$work/text.txt")
[ "$lines" -eq "$count" ] || { echo "monitor --read gave $lines lines for $count frames" >&2; exit 1; }
codec=$(echo "($codec_before + $codec_after) / 2" | bc -l)
text_us=$(echo "$text_s * 1000000 / $count" | bc -l)
json_us=$(echo "$json_s * 1000000 / $count" | bc -l)
printf 'frames: %d\n' "$count"
printf 'codec decode (BM_DecodeWithCachedProfiles, CPU): %.2f us a frame (%.2f before, %.2f after)\n' \
       "$codec" "$codec_before" "$codec_after"
printf 'monitor --read, text (CPU): %.2f us a frame, %.2f times the codec (wall %.1f s)\n' "$text_us" \
       "$(echo "$text_us / $codec" | bc -l)" "$text_wall"
printf 'monitor --read --json (CPU): %.2f us a frame, %.2f times the codec (wall %.1f s)\n' "$json_us" \
       "$(echo "$json_us / $codec" | bc -l)" "$json_wall"
