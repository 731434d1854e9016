#!/usr/bin/env bash
# Encodes and decodes N messages (default 100000) with the brennic tool and
# with a plain Python 3 script (bench/python/bus_frames.py), checks that both
# give the same output byte for byte, and prints the times and ratios.
#   bench/compare_python.sh [BUILD_DIR] [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
count=${2:-100000}
tool=$build/bin/brennic
profiles=$build/bin/Profiles
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/python/make_messages.py" "$count" > "$work/messages.txt"

seconds() { local start end; start=$(date +%s.%N); "$@"; end=$(date +%s.%N); echo "$end - $start" | bc; }

t_encode=$(seconds sh -c "'$tool' encode --each-line < '$work/messages.txt' > '$work/frames.txt'")
t_decode=$(seconds sh -c "'$tool' decode --profiles '$profiles' - < '$work/frames.txt' > '$work/decoded.txt'")
p_encode=$(seconds sh -c "python3 '$root/bench/python/bus_frames.py' encode < '$work/messages.txt' > '$work/frames_py.txt'")
p_decode=$(seconds sh -c "python3 '$root/bench/python/bus_frames.py' decode '$profiles' < '$work/frames.txt' > '$work/decoded_py.txt'")

cmp "$work/frames.txt" "$work/frames_py.txt"
cmp "$work/decoded.txt" "$work/decoded_py.txt"
echo "messages: $count (outputs identical)"
printf 'encode: brennic %.2f s, python %.2f s, ratio %.1f\n' "$t_encode" "$p_encode" "$(echo "$p_encode / $t_encode" | bc -l)"
printf 'decode: brennic %.2f s, python %.2f s, ratio %.1f\n' "$t_decode" "$p_decode" "$(echo "$p_decode / $t_decode" | bc -l)"
