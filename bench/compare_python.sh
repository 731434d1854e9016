#!/usr/bin/env bash
# Encodes and decodes N messages (default 100000) with the brennic tool and
# with a plain Python 3 script (bench/python/bus_frames.py), checks that both
# give the same output byte for byte, and prints the times and ratios: CPU
# time (user + system), which other work on a shared machine stretches
# least, and wall time. The load average before and after is printed too.
#   bench/compare_python.sh [BUILD_DIR] [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/timing.sh"
build=${1:-$root/build}
count=${2:-100000}
tool=$build/bin/brennic
profiles=$build/bin/Profiles
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/python/make_messages.py" "$count" > "$work/messages.txt"
echo "load before: $(load_average)"

read -r c_encode w_encode < <(times_of "$work/messages.txt" "$work/frames.txt" "$tool" encode --each-line)
read -r c_decode w_decode < <(times_of "$work/frames.txt" "$work/decoded.txt" "$tool" decode --profiles "$profiles" -)
read -r p_c_encode p_w_encode < <(times_of "$work/messages.txt" "$work/frames_py.txt" \
                                           python3 "$root/bench/python/bus_frames.py" encode)
read -r p_c_decode p_w_decode < <(times_of "$work/frames.txt" "$work/decoded_py.txt" \
                                           python3 "$root/bench/python/bus_frames.py" decode "$profiles")
echo "load after: $(load_average)"

cmp "$work/frames.txt" "$work/frames_py.txt"
cmp "$work/decoded.txt" "$work/decoded_py.txt"
echo "messages: $count (outputs identical)"
ratio() { echo "$1 / $2" | bc -l; }
printf 'encode: CPU brennic %.2f s, python %.2f s, ratio %.1f; wall %.2f s, %.2f s, ratio %.1f\n' \
       "$c_encode" "$p_c_encode" "$(ratio "$p_c_encode" "$c_encode")" \
       "$w_encode" "$p_w_encode" "$(ratio "$p_w_encode" "$w_encode")"
printf 'decode: CPU brennic %.2f s, python %.2f s, ratio %.1f; wall %.2f s, %.2f s, ratio %.1f\n' \
       "$c_decode" "$p_c_decode" "$(ratio "$p_c_decode" "$c_decode")" \
       "$w_decode" "$p_w_decode" "$(ratio "$p_w_decode" "$w_decode")"
