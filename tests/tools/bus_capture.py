"""Frames and captures written the way the monitor writes them, for tests
that feed the generated decoders and the replay with frames of their own."""
import contextlib
import os
import signal
import struct
import subprocess
import time

PCAP_LINK_USER0 = 147


def wire_frame(msg, source_type, parameters, source=0x000123, destination=0xFFFFFE):
    """A frame in wire form: every byte but the checksum inverted, the
    checksum the sum of the wire bytes before it."""
    addresses = source.to_bytes(3, 'little') + destination.to_bytes(3, 'little')
    logical = bytes([msg, 11 + len(parameters), source_type << 4]) + addresses + bytes(parameters)
    wire = bytes(0xFF - b for b in logical)
    total = sum(wire) & 0xFFFF
    return wire + bytes([total >> 8, total & 0xFF])


def write_pcap(path, frames):
    """One record a frame, a second apart (each a silence of its own)."""
    with open(path, 'wb') as f:
        f.write(struct.pack('<IHHiIII', 0xA1B2C3D4, 2, 4, 0, 0, 65535, PCAP_LINK_USER0))
        for i, frame in enumerate(frames):
            f.write(struct.pack('<IIII', 1700000000 + i, 0, len(frame), len(frame)) + frame)


def hex_text(data):
    return ' '.join('%02X' % b for b in data)


def sigrok_annotations(tool, decoders, vcd, frames, classes, vcd_args=()):
    """The texts of the generated decoder's annotations of the given classes
    on the trace that `brennic line-vcd` draws of the frames (hex lines)."""
    made = subprocess.run([tool, 'line-vcd', '-o', vcd] + list(vcd_args) + ['-'], input='\n'.join(frames) + '\n',
                          capture_output=True, text=True, timeout=120)
    assert made.returncode == 0, made.stderr
    result = subprocess.run(['sigrok-cli', '-i', vcd, '-P', 'uart:rx=rx:baudrate=4800:parity=odd,brennic',
                             '-A', 'brennic=' + classes], capture_output=True, text=True, timeout=120,
                            env=dict(os.environ, SIGROKDECODE_DIR=decoders))
    assert result.returncode == 0 and 'Traceback' not in result.stderr, result.stderr
    return [line.split(': ', 1)[1] for line in result.stdout.splitlines()]


def stop(process):
    """Ends a program as Ctrl-C does (killed if it does not end)."""
    if process is not None and process.poll() is None:
        process.send_signal(signal.SIGINT)
        try:
            process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()


@contextlib.contextmanager
def monitor_on_tap(sim, tool, sim_args, monitor_args, text=True):
    """The simulator (sim_args, with its tap) and `brennic monitor --port
    TAP` (monitor_args) listening on it: yields the simulator's device and
    the monitor's process; both are stopped at the end."""
    simulator = subprocess.Popen([sim] + sim_args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    monitor = None
    try:
        device, tap = simulator.stdout.readline().strip(), simulator.stdout.readline().strip()
        assert tap.startswith('/dev/'), simulator.stderr.read()
        monitor = subprocess.Popen([tool, 'monitor', '--port', tap] + monitor_args,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=text)
        said = monitor.stderr.readline()
        assert 'listening on' in (said if text else said.decode()), said
        time.sleep(0.3)
        yield device, monitor
    finally:
        stop(monitor)
        stop(simulator)
