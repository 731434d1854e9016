#!/usr/bin/env bash
# The Windows zip as a user gets it: unpacked into a fresh folder (a path
# with a blank in it), its programs run from there under Wine and nothing
# taken from the build tree. Halvard.exe lists the sample applications,
# brennic.exe decodes with the bundled profiles and discovers the virtual
# nodes, from its own folder and from elsewhere, and the real-port cases run
# against the unpacked brennic.exe and brennic.dll.
# Usage: unpacked_zip_under_wine.sh ZIP WINE-PREFIX LINUX-BUILD SOURCE-ROOT C-CLIENT-EXE [UNPACK-DIR [CONSOLE-TEST-EXE]]
# C-CLIENT-EXE is the test program that loads brennic.dll at run time;
# CONSOLE-TEST-EXE drives Brennic Console's window on the real port.
# UNPACK-DIR (default: a temporary folder, removed afterwards) is kept, so
# that a picture can be taken of the unpacked Halvard.exe.
set -euo pipefail
zip=$1 prefix=$(realpath -m "$2") linux_build=$3 root=$4 client=$5 keep=${6:-} console_test=${7:-}
wine=("$root/scripts/wine-run" "$prefix")
export WINEPREFIX=$prefix WINEDEBUG=-all
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
work=$(mktemp -d)

cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=check_lines.sh
source "$root/tests/windows/check_lines.sh"

unpack_root=${keep:-$work/unpacked}
rm -rf "$unpack_root"
mkdir -p "$unpack_root/My Programs"
unzip -q "$zip" -d "$unpack_root/My Programs"
folder=$(find "$unpack_root/My Programs" -mindepth 1 -maxdepth 1 -type d | head -n1)
echo "unpacked: $folder"

# The layout a Windows user expects: everything that runs side by side at
# the top, nothing laid out as on a Linux system.
for f in Halvard.exe brennic-console.exe brennic.exe brennic.dll default.xml Profiles/BrennicMessages_R0.7.xml \
         Profiles/virtualnodelist.xml include/brennic/brennic.h lib/libbrennic.dll.a; do
  if [ -e "$folder/$f" ]; then ok "the zip holds $f"; else fail "the zip lacks $f"; fi
done
if [ -e "$folder/share" ]; then fail "the zip holds a Linux-style share folder"; else ok "no share folder"; fi

# One command from a given working directory (a Windows path: the program by
# its full path when started from elsewhere); output and exit status.
run_from() {
  local dir=$1
  shift
  (cd "$dir" && { status=0; "${wine[@]}" "$@" </dev/null 2>&1 || status=$?; echo "exit $status"; }) | tr -d '\r'
}

expect_in() {  # name file pattern...
  local name=$1 file=$2
  shift 2
  for pattern in "$@"; do
    if ! grep -qE -- "$pattern" "$file"; then fail "$name (no line matches: $pattern)" "$file"; return; fi
  done
  ok "$name"
}
expect_not_in() {  # name file pattern
  if grep -qE -- "$3" "$2"; then fail "$1" "$2"; else ok "$1"; fi
}

frame='BF F4 FF FE FF FF FD FF FF 08 A9'
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
windows_folder=$("${wine[@]}" winepath -w "$folder" 2>/dev/null | tr -d '\r')

for where in own other; do
  if [ "$where" = own ]; then dir=$folder exe=./brennic.exe; else dir=$elsewhere exe="$windows_folder\\brennic.exe"; fi
  run_from "$dir" "$exe" decode $frame >"$work/decode"
  expect_in "decode from the $where folder names the message" "$work/decode" \
    'name="GET_NODE_ADDR"' '^exit 0$'
  expect_not_in "decode from the $where folder finds the standard profile" "$work/decode" 'no BrennicMessages'
  run_from "$dir" "$exe" nodes --port TEST >"$work/nodes"
  expect_in "nodes --port TEST from the $where folder lists the virtual nodes" "$work/nodes" \
    '1A2B3C' '1A2B3D' '04C0DE' '5F00A1' '^exit 0$'
done

# A profiles folder given by the user, with backslashes or slashes alike.
for separator in '\' '/'; do
  given="${windows_folder}${separator}Profiles"
  run_from "$elsewhere" "$windows_folder\\brennic.exe" decode --profiles "$given" \
    '8E EF FF C3 D4 E5 01 00 00 C6 CF FF BE FA 09 45' >"$work/given"
  expect_in "decode --profiles with '$separator' decodes the fields" "$work/given" \
    'name="POST_NODE_VERSION"' '^exit 0$'
done

# Generated files and captures land where the user points, by either separator.
mkdir -p "$elsewhere/out"
run_from "$elsewhere" "$windows_folder\\brennic.exe" dissector -o 'out\brennic.lua' >"$work/gen"
if [ -s "$elsewhere/out/brennic.lua" ] && grep -q 'POST_NODE_VERSION' "$elsewhere/out/brennic.lua"; then
  ok "dissector -o with a backslash writes into the given folder"
else fail "dissector -o with a backslash" "$work/gen"; fi
run_from "$elsewhere" "$windows_folder\\brennic.exe" line-vcd -o 'out/line.vcd' $frame >"$work/vcd"
if [ -s "$elsewhere/out/line.vcd" ]; then ok "line-vcd -o with a slash writes into the given folder"
else fail "line-vcd -o with a slash" "$work/vcd"; fi
if [ -e "$folder/out" ] || [ -n "$(find "$folder" -newer "$zip" -type f -print -quit)" ]; then
  fail "a program wrote into the unpacked folder"
else ok "nothing written into the unpacked folder"; fi

# Halvard.exe started from its folder: its dialog comes up with the sample
# applications in its list, read from the screen.
if inked=$(bash "$root/tests/windows/halvard_list_rows.sh" "$prefix" "$root" "$folder" ./Halvard.exe "$work/halvard.png"); then
  ok "Halvard.exe shows its dialog"
  if [ "$inked" -ge 24 ]; then ok "Halvard.exe lists the sample applications ($inked rows of text in the list)"
  else
    fail "Halvard.exe's application list is empty ($inked rows of text)"
    cp "$work/halvard.png" "${keep:-$work}/halvard-empty-list.png" 2>/dev/null || true
  fi
else fail "Halvard.exe did not show its dialog"; fi

# The real-port cases, against the unpacked programs. The C program that
# loads brennic.dll is a test of ours, not part of the zip: it sits in a
# folder of its own and runs with the unpacked folder as working directory,
# where Windows finds the DLL.
if [ -n "$linux_build" ] && [ -x "$linux_build/bin/brennic-sim" ]; then
  mkdir -p "$work/client"
  cp "$client" "$work/client/c_link_client.exe"
  if bash "$root/tests/windows/serial_port_under_wine.sh" "$folder" "$prefix" "$linux_build" "$root" \
       "$work/client/c_link_client.exe" "$console_test"; then
    ok "the real-port cases against the unpacked programs"
  else fail "the real-port cases against the unpacked programs"; fi
fi

echo "unpacked zip: $failures failure(s)"
[ "$failures" -eq 0 ]
