#!/usr/bin/env bash
# The Windows build on a real serial port under Wine: the Linux simulator's
# pseudo-terminal is COM1 of the Wine prefix (a port the prefix's registry
# defines, so Wine's mount manager maps it and lists it in SERIALCOMM).
# brennic.exe must print what the Linux brennic prints on the same simulated
# bus: node discovery, a reply, a silent node, the read timeout, a missing
# echo, a missing port. A C program that loads brennic.dll drives the port too;
# it runs with WINDOWS-BIN as working directory (default: WINDOWS-BIN's own).
# With CONSOLE-TEST-EXE (console_windows_tests.exe), Brennic Console's
# window finds the nodes on COM1 and decodes a reply, with WINDOWS-BIN's
# profiles and brennic.dll beside it.
# Usage: serial_port_under_wine.sh WINDOWS-BIN WINE-PREFIX LINUX-BUILD SOURCE-ROOT [C-CLIENT-EXE [CONSOLE-TEST-EXE]]
set -euo pipefail
win_bin=$1 prefix=$2 linux_build=$3 root=$4 client=${5:-./c_link_client.exe} console_test=${6:-}
sim=$linux_build/bin/brennic-sim
tool=$linux_build/bin/brennic
wine=("$root/scripts/wine-run" "$prefix")
export WINEPREFIX=$prefix WINEDEBUG=-all
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
link=$prefix.com1
work=$(mktemp -d)
sim_pid=
failures=0

stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
  fi
}
cleanup() {
  stop_sim
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work" "$link"
}
trap cleanup EXIT

# A fresh simulator for every program that opens the port: Wine leaves the
# pseudo-terminal in a state its next open refuses (parity on a line
# that has none), which a real adapter never shows.
start_sim() {
  stop_sim
  rm -f "$link"
  "$sim" --link "$link" "$@" >"$work/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do
    [ -L "$link" ] && return 0
    sleep 0.1
  done
  echo "the simulator did not start:" >&2
  cat "$work/sim.log" >&2
  return 1
}

normalize() { tr -d '\r' | sed -e "s|$link|PORT|g" -e 's|/nonexistent/com9|PORT|g' -e 's|COM9|PORT|g' -e 's|COM1|PORT|g'; }

expect_same() {
  local name=$1
  if diff -u "$work/linux" "$work/windows" >"$work/diff"; then
    echo "ok: $name"
  else
    echo "FAILED: $name (Linux, then Windows):"
    cat "$work/diff"
    failures=$((failures + 1))
  fi
}

# The output and the exit status of a run, whatever the status.
run_windows() {
  (cd "$win_bin" && { status=0; "${wine[@]}" ./brennic.exe "$@" <"$work/input" 2>&1 || status=$?; echo "exit $status"; }) | normalize
}
run_linux() {
  (status=0; "$tool" "$@" <"$work/input" 2>&1 || status=$?; echo "exit $status") | normalize
}

# One case: its name, the simulator's options, then the brennic arguments
# with PORT for the port; standard input from $work/input.
compare() {
  local name=$1 sim_options=$2
  shift 2
  local linux_args=() windows_args=()
  for arg in "$@"; do
    linux_args+=("${arg//PORT/$link}")
    windows_args+=("${arg//PORT/COM1}")
  done
  # shellcheck disable=SC2086
  start_sim $sim_options
  run_windows "${windows_args[@]}" >"$work/windows"
  # shellcheck disable=SC2086
  start_sim $sim_options
  run_linux "${linux_args[@]}" >"$work/linux"
  expect_same "$name"
}

message() { printf '<message msg="%s" sourceaddress="000001" destinationaddress="%s"/>\n' "$1" "$2" >"$work/input"; }

# COM1 of the prefix: Wine's mount manager reads the prefix's port table
# when its server starts.
: >"$work/input"
"${wine[@]}" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$link" /f >/dev/null
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
"$wineserver" -p >/dev/null 2>&1
# The first program of a session starts Wine's services, which stay and keep
# whatever output they inherit open: started here with none, so that a later
# program's output pipe ends when that program does.
"${wine[@]}" reg query 'HKLM\Software\Wine\Ports' </dev/null >/dev/null 2>&1
start_sim
listed=
for _ in $(seq 30); do
  if (cd "$win_bin" && "${wine[@]}" ./brennic.exe ports 2>&1) | tr -d '\r' >"$work/ports" && grep -qx 'COM1' "$work/ports"; then
    listed=1
    break
  fi
  sleep 1
done
if [ -n "$listed" ]; then echo "ok: brennic ports lists COM1"; else
  echo "FAILED: brennic ports does not list COM1:"; cat "$work/ports"; failures=$((failures + 1))
fi

compare "nodes: discovery and version queries" "" nodes --port PORT
message 40 1A2B3C
compare "send: echo matched, reply decoded" "" send --port PORT
message 40 777777
compare "send: no reply within the read timeout" "" send --port PORT
message 40 1A2B3D
compare "send: a silent node" "--silent 1A2B3D" send --port PORT
compare "nodes: a silent node's version query times out" "--silent 1A2B3D" nodes --port PORT
message 40 1A2B3C
compare "send: the adapter returns no echo" "--no-echo" send --port PORT
compare "send: a port that does not exist" "" send --port "PORT-missing"

# The C program: the library's own results on the same bus.
start_sim
(cd "$win_bin" && "${wine[@]}" "$client" COM1 \
  '<message msg="40" sourceaddress="000001" destinationaddress="1A2B3C"/>' 2>&1) | tr -d '\r' >"$work/client"
expect_line() {
  if grep -qE "$1" "$work/client"; then echo "ok: C program: $2"; else
    echo "FAILED: C program: $2; it printed:"; cat "$work/client"; failures=$((failures + 1))
  fi
}
expect_line '^open 1$' "the port opens and the echo probe passes"
expect_line '^ports (.*,)?COM1,(.*,)?TEST$' "the port list holds COM1 and ends with TEST"
expect_line 'address="1A2B3C" type="2" swversion="0012345A05"' "the node list has the simulator's nodes"
expect_line 'address="5F00A1" type="5" swversion="0031002A12"' "the node list has every node"
expect_line '^reply <\?xml version="1.0" encoding="UTF-8"\?>$' "the reply is a document"
expect_line '^<message msg="60" name="POST_NODE_ADDR".*sourceaddress="1A2B3C"' "the reply is decoded"
expect_line '^sent BF F4 FF FE FF FF C3 D4 E5 08 2A $' "the frame sent"
expect_line '^close 1$' "close"
expect_line '^close again 0$' "a second close"

# Brennic Console's window on the same port.
if [ -n "$console_test" ]; then
  mkdir -p "$work/console"
  cp "$console_test" "$work/console/console_windows_tests.exe"
  cp -r "$win_bin/Profiles" "$win_bin/default.xml" "$win_bin/brennic.dll" "$work/console/"
  start_sim
  if (cd "$work/console" && BRENNIC_TEST_COM=COM1 "${wine[@]}" ./console_windows_tests.exe \
        --gtest_filter='*ComPort*' </dev/null >"$work/console.log" 2>&1) &&
     tr -d '\r' <"$work/console.log" | grep -q '^\[  PASSED  \] 1 test'; then
    echo "ok: Brennic Console finds the nodes on COM1 and decodes a reply"
  else
    echo "FAILED: Brennic Console on COM1:"; tr -d '\r' <"$work/console.log"; failures=$((failures + 1))
  fi
fi

[ "$failures" -eq 0 ]
