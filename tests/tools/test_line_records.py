"""One record per thing on the line, at its own time, in every view: a
discovery with damaged replies (and noise before them) heard through the
simulator's tap by the live monitor, then the capture replayed, read by
tshark with the generated dissector and written as JSON; and the generated
sigrok decoder on traces with noise and a framing error.

Environment: BRENNIC_TOOL (the brennic program), BRENNIC_SIM (the simulator).
"""
import json
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

from bus_capture import hex_text, monitor_on_tap, sigrok_annotations

TOOL = os.environ['BRENNIC_TOOL']
SIM = os.environ['BRENNIC_SIM']

# The simulator's pace, 4800 baud 8O1, and its nodes, which answer at once.
BYTE_SECONDS = 0.002292
NODES = ['1A2B3C', '1A2B3D', '04C0DE', '5F00A1']


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def read_pcap(path):
    """[(seconds, bytes)] of a little-endian microsecond pcap."""
    with open(path, 'rb') as f:
        data = f.read()
    records, at = [], 24
    while at < len(data):
        seconds, micros, size, _ = struct.unpack('<IIII', data[at:at + 16])
        records.append((seconds + micros / 1e6, data[at + 16:at + 16 + size]))
        at += 16 + size
    return records


def discovery_through_the_tap(capture, faults):
    """The paced simulator with damaged replies; the monitor on its tap while
    `brennic nodes` discovers. Returns the monitor's (stdout, stderr)."""
    with monitor_on_tap(SIM, TOOL, ['--tap'] + faults, ['--pcap', capture]) as (device, monitor):
        nodes = run([TOOL, 'nodes', '--port', device])
        assert nodes.returncode == 1 and 'rejected' in nodes.stderr, nodes.stderr
        time.sleep(0.6)
        monitor.send_signal(signal.SIGINT)
        out, err = monitor.communicate(timeout=20)
        assert monitor.returncode == 0, err
        return out, err


def is_announcement(wire):
    """A node's announcement (msg 60 to the host), damaged or not."""
    return len(wire) == 11 and wire[0] == 0xFF - 0x60


class DamagedDiscovery(unittest.TestCase):
    """Each node's damaged announcement is one record of its own."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-records-')
        cls.lua = os.path.join(cls.dir, 'brennic.lua')
        run([TOOL, 'dissector', '-o', cls.lua]).check_returncode()
        cls.sessions = {}
        for name, faults in (('corrupt', ['--corrupt-replies']), ('noise', ['--corrupt-replies', '--noise'])):
            capture = os.path.join(cls.dir, name + '.pcap')
            out, err = discovery_through_the_tap(capture, faults)
            cls.sessions[name] = (capture, out, err, read_pcap(capture))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_monitor_shows_each_damaged_announcement_and_labels_the_probes(self):
        for name, (_, out, err, records) in self.sessions.items():
            with self.subTest(session=name):
                bad = [line for line in out.splitlines() if '!! bad checksum' in line]
                self.assertEqual(len(bad), 4, out)
                for line in bad:
                    self.assertIn('!! bad checksum, 11 byte(s) skipped: 9F F4 ', line)
                announced = [w for _, w in records if is_announcement(w)]
                self.assertEqual(len(announced), 4, [hex_text(w) for _, w in records])
                # Source addresses, least significant byte first and inverted.
                self.assertEqual(['%06X' % (0xFFFFFF - int.from_bytes(w[3:6], 'little')) for w in announced], NODES)
                probes = [line for line in out.splitlines() if '-- probe: 41' in line]
                self.assertGreaterEqual(len(probes), 1, out)
                self.assertEqual(len(probes), sum(1 for _, w in records if w == b'\x41'))
                noise = 4 if name == 'noise' else 0
                summary = err.splitlines()[-1]
                self.assertIn('%d error(s): 4 bad checksum(s), %d garbage stretch(es)' % (4 + noise, noise), summary)
                self.assertIn('%d probe(s)' % len(probes), summary)

    def test_replay_prints_what_the_live_monitor_printed(self):
        for name, (capture, out, err, _) in self.sessions.items():
            with self.subTest(session=name):
                replay = run([TOOL, 'monitor', '--read', capture])
                self.assertEqual(replay.returncode, 0, replay.stderr)
                self.assertEqual(replay.stdout, out)
                self.assertEqual(replay.stderr.splitlines()[-1], err.splitlines()[-1])

    def test_tshark_selects_exactly_the_damaged_announcements(self):
        for name, (capture, _, _, records) in self.sessions.items():
            with self.subTest(session=name):
                result = run(['tshark', '-X', 'lua_script:' + self.lua, '-r', capture, '-Y', 'brennic.checksum.bad',
                              '-T', 'fields', '-e', 'frame.number'])
                self.assertEqual(result.returncode, 0, result.stderr)
                selected = [int(n) - 1 for n in result.stdout.split()]
                self.assertEqual(selected, [i for i, (_, w) in enumerate(records) if is_announcement(w)])
                probes = run(['tshark', '-X', 'lua_script:' + self.lua, '-r', capture, '-Y', 'brennic.probe',
                              '-T', 'fields', '-e', 'frame.number'])
                self.assertEqual([int(n) - 1 for n in probes.stdout.split()],
                                 [i for i, (_, w) in enumerate(records) if w == b'\x41'])

    def test_json_gives_one_object_a_record(self):
        for name, (capture, _, _, records) in self.sessions.items():
            with self.subTest(session=name):
                objects = [json.loads(line) for line in run([TOOL, 'monitor', '--read', capture, '--json']).stdout.splitlines()]
                self.assertEqual([o['wire'] for o in objects], [hex_text(w) for _, w in records])
                kinds = [o['frame'] for o in objects]
                self.assertEqual([i for i, k in enumerate(kinds) if k == 'bad checksum'],
                                 [i for i, (_, w) in enumerate(records) if is_announcement(w)])
                self.assertEqual([i for i, k in enumerate(kinds) if k == 'probe'],
                                 [i for i, (_, w) in enumerate(records) if w == b'\x41'])
                for o, (stamp, _) in zip(objects, records):
                    self.assertAlmostEqual(o['time'], stamp, places=5)

    def test_each_record_is_stamped_with_its_first_byte(self):
        # The bytes of a discovery follow each other on the line: the
        # request's echo, then each answer (after its noise) at once. So each
        # record starts when the one before it has gone out, the first answer
        # as soon as the node has worked out its reply, which takes no time
        # to speak of. Sanitized programs are slow enough that the simulator
        # answers late and the monitor reads late: there the check is only
        # that no record takes another's time.
        slack = 0.05 if os.environ.get('BRENNIC_SANITIZED') else 0.005
        for name, (_, _, _, records) in self.sessions.items():
            with self.subTest(session=name):
                request = next(i for i, (_, w) in enumerate(records) if len(w) == 11 and w[0] == 0xFF - 0x40)
                exchange = records[request:request + (8 if name == 'noise' else 4) + 1]
                for (before, wire), (after, _) in zip(exchange, exchange[1:]):
                    self.assertAlmostEqual(after - before, len(wire) * BYTE_SECONDS, delta=slack,
                                           msg='%s after %s' % (name, hex_text(wire)))


class HostRequests(unittest.TestCase):
    """A request from the host (node type 0) to a node of type 2 is read with
    the receiver's profile in all four views, and each says so."""

    REQUEST = ('<message msg="01" ack="0" destinationnodetype="2" sourceaddress="FFFFFE" destinationaddress="1A2B3C">'
               '<f value="01"/><f value="32"/></message>')
    SUMMARY = 'CTRL_MOVE  FFFFFE -> 1A2B3C  (profile of the receiver, node type 2)  Direction=01  Run time (100 ms)=50'

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-host-')
        cls.wire = run([TOOL, 'encode', '--each-line'], input=cls.REQUEST + '\n').stdout.strip()
        cls.capture = os.path.join(cls.dir, 'host.pcap')
        with monitor_on_tap(SIM, TOOL, ['--fast', '--tap'], ['--pcap', cls.capture, '--count', '1']) as (device, monitor):
            run([TOOL, 'send', '--port', device], input=cls.REQUEST)
            cls.live, _ = monitor.communicate(timeout=20)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_decode_names_the_fields_and_the_profile(self):
        result = run([TOOL, 'decode', self.wire])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('read with RS485_Pallmera30_R0.0.xml, the profile of the receiver', result.stdout)
        root = ET.fromstring(result.stdout.encode('utf-8'))
        self.assertEqual(root.get('name'), 'CTRL_MOVE')
        self.assertEqual([(f.get('name'), f.get('value')) for f in root],
                         [('Direction', '01'), ('Run time (100 ms)', '32')])

    def test_monitor_tshark_and_sigrok_give_the_same_summary(self):
        self.assertIn(self.wire + '  ' + self.SUMMARY + '\n', self.live)
        lua = os.path.join(self.dir, 'brennic.lua')
        run([TOOL, 'dissector', '-o', lua]).check_returncode()
        tshark = run(['tshark', '-X', 'lua_script:' + lua, '-r', self.capture, '-Y',
                      'brennic.pallmera30.ctrl_move.direction == 1', '-T', 'fields', '-e', '_ws.col.Info',
                      '-e', 'brennic.profile'])
        self.assertEqual(tshark.returncode, 0, tshark.stderr)
        self.assertEqual(tshark.stdout.splitlines(), [self.SUMMARY + '\tRS485_Pallmera30_R0.0.xml'])
        detail = run(['tshark', '-X', 'lua_script:' + lua, '-r', self.capture, '-V']).stdout
        self.assertIn('Direction: Down (1)', detail)
        decoders = os.path.join(self.dir, 'decoders')
        run([TOOL, 'sigrok-decoder', decoders]).check_returncode()
        vcd = os.path.join(self.dir, 'host.vcd')
        run([TOOL, 'line-vcd', '-o', vcd, self.wire]).check_returncode()
        sigrok = run(['sigrok-cli', '-i', vcd, '-P', 'uart:rx=rx:baudrate=4800:parity=odd,brennic',
                      '-A', 'brennic=frame:param'], env=dict(os.environ, SIGROKDECODE_DIR=decoders))
        self.assertEqual([line.split(': ', 1)[1] for line in sigrok.stdout.splitlines()],
                         ['Direction: Down (1)', 'Run time (100 ms): 50', self.SUMMARY])


class SigrokResynchronises(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-sigrok-')
        cls.decoders = os.path.join(cls.dir, 'decoders')
        run([TOOL, 'sigrok-decoder', cls.decoders]).check_returncode()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def annotations(self, frames, classes, *vcd_args):
        return sigrok_annotations(TOOL, self.decoders, os.path.join(self.dir, 'line.vcd'), frames, classes, vcd_args)

    def test_a_frame_after_two_noise_bytes_is_found(self):
        lines = self.annotations(['00 E0 9F F4 DF C3 D4 E5 01 00 00 04 EF'], 'frame:garbage:bad-checksum')
        self.assertEqual(lines, ['Not a frame: 2 byte(s): 00 E0', 'POST_NODE_ADDR  1A2B3C -> FFFFFE'])

    def test_damaged_frames_back_to_back_are_one_annotation_each(self):
        damaged = ['9F F4 DF C3 D4 E5 01 00 00 14 EF', '9F F4 DF C2 D4 E5 01 00 00 14 EE']
        lines = self.annotations(['41', '00 FE 17 ' + damaged[0] + ' ' + damaged[1]],
                                 'frame:garbage:bad-checksum:probe')
        self.assertEqual([l for l in lines if l.startswith('Bad checksum')], [
            'Bad checksum: the frame carries 14EF, its bytes sum to 04EF',
            'Bad checksum: the frame carries 14EE, its bytes sum to 04EE'])
        self.assertIn('Not a frame: 3 byte(s): 00 FE 17', lines)
        self.assertEqual(lines[0], 'Probe: 41 (a sender checking that the adapter echoes)')

    def test_a_framing_error_has_its_row(self):
        frames = ['BF F4 FF FE FF FF FD FF FF 08 A9', '9F F4 DF C3 D4 E5 01 00 00 04 EF']
        lines = self.annotations(frames, 'frame:framing-error:garbage:line-error', '--framing-error', '1:3')
        # The byte without its stop bit ends the first frame; the UART then
        # misses the next start bit and reads a byte out of step, with a
        # parity error: two line errors in a row, one record. The rest is a
        # stretch, the next frame is found.
        self.assertEqual(lines, ['Framing error: no stop bit', 'Not a frame: 2 byte(s): BF F4',
                                 'Line error: 2 byte(s) with a parity or framing error: FF FD',
                                 'Not a frame: 6 byte(s): FF FD FF FF 08 A9', 'POST_NODE_ADDR  1A2B3C -> FFFFFE'])


if __name__ == '__main__':
    unittest.main()
