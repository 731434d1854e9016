"""Parity and framing errors and breaks as a marking port reports them, in
every view: the live monitor, its capture replayed, as JSON and through
tshark with the generated dissector; and the generated sigrok decoder on a
trace whose line is held low.

A pseudo-terminal carries no parity bit and no break, so the host never
marks one there; and with PARMRK set it doubles every FF written to it.
The monitor opens it in marking mode; the test then clears PARMRK on the
terminal behind the monitor's back and writes the marks as a UART's host
would give them (FF 00 00 a break, FF 00 X byte X with an error, FF FF a
data FF): they arrive as they are, and the monitor reads them as marks.

Environment: BRENNIC_TOOL (the brennic program).
"""
import json
import os
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import unittest

from bus_capture import hex_text, sigrok_annotations, stop

TOOL = os.environ['BRENNIC_TOOL']

REQUEST = bytes.fromhex('BF F4 FF FE FF FF FD FF FF 08 A9')   # GET_NODE_ADDR 000001 -> 000002
ANNOUNCE = bytes.fromhex('9F F4 DF C3 D4 E5 01 00 00 04 EF')  # POST_NODE_ADDR 1A2B3C -> FFFFFE


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def data(wire):
    return [('data', b) for b in wire]


def marked(units):
    """The stream a Linux host gives a reader that asked for INPCK and PARMRK."""
    out = bytearray()
    for kind, byte in units:
        if kind == 'break':
            out += b'\xff\x00\x00'
        elif kind == 'error':
            out += bytes([0xFF, 0x00, byte])
        else:
            out += bytes([byte, byte]) if byte == 0xFF else bytes([byte])
    return bytes(out)


# What crosses the line, a chunk at a time with a pause after each: a good
# frame, the line held low for 31 byte times (what an unplugged bus gives,
# read as 31 zero bytes by a port that does not mark, and then a valid
# frame msg FF FFFFFF -> FFFFFF), a frame with a parity error in its sixth
# byte, and a good frame again.
DAMAGED = data(ANNOUNCE[:5]) + [('error', ANNOUNCE[5])] + data(ANNOUNCE[6:])
CHUNKS = [data(REQUEST), [('break', 0)] * 31, DAMAGED, data(ANNOUNCE)]
# (kind, wire) of each record, as the JSON gives them.
RECORDS = [('good', REQUEST), ('break', bytes(31)), ('garbage', ANNOUNCE[:5]), ('line error', ANNOUNCE[5:6]),
           ('garbage', ANNOUNCE[6:]), ('good', ANNOUNCE)]


class MarkedLine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-line-errors-')
        cls.capture = os.path.join(cls.dir, 'line.pcap')
        master, slave = os.openpty()
        monitor = None
        try:
            monitor = subprocess.Popen([TOOL, 'monitor', '--port', os.ttyname(slave), '--pcap', cls.capture],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            said = monitor.stderr.readline()
            assert 'listening on' in said, said
            settings = termios.tcgetattr(slave)
            cls.asked = settings[0] & (termios.INPCK | termios.PARMRK)
            settings[0] &= ~termios.PARMRK
            termios.tcsetattr(slave, termios.TCSANOW, settings)
            for chunk in CHUNKS:
                os.write(master, marked(chunk))
                time.sleep(0.1)
            time.sleep(0.6)
            monitor.send_signal(signal.SIGINT)
            cls.live, err = monitor.communicate(timeout=20)
            assert monitor.returncode == 0, err
            cls.summary = err.splitlines()[-1]
        finally:
            stop(monitor)
            os.close(master)
            os.close(slave)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_monitor_asks_for_marks_and_shows_errors_and_breaks_on_their_own(self):
        self.assertEqual(self.asked, termios.INPCK | termios.PARMRK)
        shown = [line.split('  ', 1)[1] for line in self.live.splitlines()]
        self.assertEqual(shown, [
            hex_text(REQUEST) + '  GET_NODE_ADDR  000001 -> 000002',
            '!! break, the line held low (31 times)',
            '!! garbage, 5 byte(s) skipped: ' + hex_text(ANNOUNCE[:5]) + ' ',
            '!! line error, 1 byte(s) with a parity or framing error: E5',
            '!! garbage, 5 byte(s) skipped: ' + hex_text(ANNOUNCE[6:]) + ' ',
            hex_text(ANNOUNCE) + '  POST_NODE_ADDR  1A2B3C -> FFFFFE'])
        self.assertEqual(self.summary, '2 frame(s), 4 error(s): 0 bad checksum(s), 2 garbage stretch(es), '
                                       '1 line error(s), 1 break(s), 11 byte(s) skipped')

    def test_replay_and_json_keep_them_apart(self):
        replay = run([TOOL, 'monitor', '--read', self.capture])
        self.assertEqual(replay.returncode, 0, replay.stderr)
        self.assertEqual(replay.stdout, self.live)
        self.assertEqual(replay.stderr.splitlines()[-1], self.summary)
        objects = [json.loads(line) for line in run([TOOL, 'monitor', '--read', self.capture, '--json']).stdout.splitlines()]
        self.assertEqual([(o['frame'], o['wire']) for o in objects], [(k, hex_text(w)) for k, w in RECORDS])
        self.assertNotIn('message', objects[1])

    def test_tshark_shows_them_with_their_filters(self):
        lua = os.path.join(self.dir, 'brennic.lua')
        run([TOOL, 'dissector', '-o', lua]).check_returncode()
        result = run(['tshark', '-X', 'lua_script:' + lua, '-r', self.capture, '-T', 'fields',
                      '-e', '_ws.col.Info', '-e', 'brennic.break', '-e', 'brennic.line_error', '-e', 'brennic.msg'])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([line.split('\t') for line in result.stdout.splitlines()], [
            ['GET_NODE_ADDR  000001 -> 000002', '', '', '0x40'],
            ['break, the line held low (31 times)', '31', '', ''],
            ['not a frame: 5 byte(s)', '', '', ''],
            ['line error, 1 byte(s) with a parity or framing error: E5', '', 'e5', ''],
            ['not a frame: 5 byte(s)', '', '', ''],
            ['POST_NODE_ADDR  1A2B3C -> FFFFFE', '', '', '0x60']])
        experts = run(['tshark', '-X', 'lua_script:' + lua, '-r', self.capture, '-Y',
                       'brennic.expert.break || brennic.expert.line_error', '-T', 'fields', '-e', 'frame.number'])
        self.assertEqual(experts.stdout.split(), ['2', '4'])


class HeldLowTrace(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-held-low-')
        cls.decoders = os.path.join(cls.dir, 'decoders')
        run([TOOL, 'sigrok-decoder', cls.decoders]).check_returncode()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def annotations(self, *vcd_args):
        return sigrok_annotations(TOOL, self.decoders, os.path.join(self.dir, 'line.vcd'),
                                  [hex_text(REQUEST), hex_text(ANNOUNCE)],
                                  'frame:garbage:bad-checksum:line-error:break', vcd_args)

    def test_a_line_held_low_is_a_break_and_no_frame(self):
        # 31 byte times low between the two frames: the UART reads a 00
        # without its stop bit, then the break; the decoder shows one break.
        self.assertEqual(self.annotations('--break', '2:341'), [
            'GET_NODE_ADDR  000001 -> 000002', 'Break: the line held low (once)', 'POST_NODE_ADDR  1A2B3C -> FFFFFE'])

    def test_a_parity_error_ends_its_frame(self):
        self.assertEqual(self.annotations('--parity-error', '2:6'), [
            'GET_NODE_ADDR  000001 -> 000002', 'Not a frame: 5 byte(s): 9F F4 DF C3 D4',
            'Line error: 1 byte(s) with a parity or framing error: E5', 'Not a frame: 5 byte(s): 01 00 00 04 EF'])

    def test_a_pulse_too_short_for_a_start_bit_is_no_byte(self):
        # A quarter of a bit low, in the silence before the frame: the UART
        # reports a false start bit and no byte.
        vcd = os.path.join(self.dir, 'glitch.vcd')
        run([TOOL, 'line-vcd', '-o', vcd, hex_text(REQUEST)]).check_returncode()
        with open(vcd) as f:
            trace = f.read()
        start = trace.index('$end\n', trace.index('$dumpvars')) + len('$end\n')
        with open(vcd, 'w') as f:
            f.write(trace[:start] + '#5000\n0!\n#5050\n1!\n' + trace[start:])
        result = run(['sigrok-cli', '-i', vcd, '-P', 'uart:rx=rx:baudrate=4800:parity=odd,brennic',
                      '-A', 'brennic=frame:garbage:line-error'], env=dict(os.environ, SIGROKDECODE_DIR=self.decoders))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([line.split(': ', 1)[1] for line in result.stdout.splitlines()],
                         ['GET_NODE_ADDR  000001 -> 000002'])

    def test_line_vcd_refuses_a_break_it_cannot_draw(self):
        for value in ('0:11', '2', '1:0', '1:1000001'):
            result = run([TOOL, 'line-vcd', '--break', value, 'BF F4'])
            self.assertEqual(result.returncode, 2, value)
            self.assertIn('--break needs FRAME:BITS', result.stderr)


if __name__ == '__main__':
    unittest.main()
