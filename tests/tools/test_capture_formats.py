"""Captures as Wireshark takes and gives them: the monitor's capture on
standard output piped live into tshark, the capture saved again as pcapng
(Wireshark's default format) and replayed, and Wireshark's columns and
checksum status from the generated dissector.

Environment: BRENNIC_TOOL (the brennic program), BRENNIC_SIM (the simulator).
"""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from bus_capture import monitor_on_tap

TOOL = os.environ['BRENNIC_TOOL']
SIM = os.environ['BRENNIC_SIM']

LABEL_QUERY = '<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>'


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=120, **kwargs)


def through_the_tap(monitor_args, reader=None):
    """The simulator with its tap; `brennic monitor --port TAP` with the
    arguments, its standard output going to reader (a process reading it) or
    returned; one label query sent through the simulator."""
    with monitor_on_tap(SIM, TOOL, ['--fast', '--tap'], monitor_args, text=False) as (device, monitor):
        if reader is not None:
            reader(monitor.stdout)
            # The reader alone reads it from now on.
            monitor.stdout.close()
            monitor.stdout = None
        sent = run([TOOL, 'send', '--port', device], input=LABEL_QUERY.encode())
        assert sent.returncode == 0, sent.stderr
        out, err = monitor.communicate(timeout=20)
        assert monitor.returncode == 0, err
        return out, err


class CaptureFormats(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-formats-')
        cls.lua = os.path.join(cls.dir, 'brennic.lua')
        run([TOOL, 'dissector', '-o', cls.lua]).check_returncode()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def tshark(self, *args):
        result = run(['tshark', '-X', 'lua_script:' + self.lua] + list(args))
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode()

    def test_a_capture_on_standard_output_goes_live_into_tshark(self):
        readers = []

        def tshark_reads(pipe):
            readers.append(subprocess.Popen(
                ['tshark', '-X', 'lua_script:' + self.lua, '-i', '-', '-T', 'fields', '-e', 'brennic.name',
                 '-e', '_ws.col.Source', '-e', '_ws.col.Destination'],
                stdin=pipe, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True))

        # Probe, label request and reply: three records, then the monitor stops.
        _, err = through_the_tap(['--pcap', '-', '--count', '2'], tshark_reads)
        out, tshark_err = readers[0].communicate(timeout=30)
        self.assertEqual(readers[0].returncode, 0, tshark_err)
        self.assertEqual(out.splitlines(), [
            '\t\t',
            'GET_NODE_LABEL\tFFFFFE (type 0)\t1A2B3C (type 0)',
            'POST_NODE_LABEL\t1A2B3C (type 2)\tFFFFFE (type 0)'])
        # The lines went to stderr instead.
        self.assertIn(b'POST_NODE_LABEL  1A2B3C -> FFFFFE', err)

    def test_pcapng_saved_by_editcap_reads_as_its_pcap(self):
        capture, _ = through_the_tap(['--pcap', '-', '--count', '2'])
        pcap = os.path.join(self.dir, 'tap.pcap')
        pcapng = os.path.join(self.dir, 'tap.pcapng')
        with open(pcap, 'wb') as f:
            f.write(capture)
        run(['editcap', '-F', 'pcapng', pcap, pcapng]).check_returncode()
        for extra in ([], ['--json']):
            from_pcap = run([TOOL, 'monitor', '--read', pcap] + extra)
            from_pcapng = run([TOOL, 'monitor', '--read', pcapng] + extra)
            self.assertEqual(from_pcapng.returncode, 0, from_pcapng.stderr)
            self.assertEqual(from_pcapng.stdout, from_pcap.stdout)
            self.assertEqual(from_pcapng.stderr, from_pcap.stderr)
            self.assertEqual(from_pcap.stdout.count(b'\n'), 3)
        # Damaged: cut inside its last block; another link type.
        with open(pcapng, 'rb') as f:
            data = f.read()
        cut = os.path.join(self.dir, 'cut.pcapng')
        with open(cut, 'wb') as f:
            f.write(data[:-6])
        result = run([TOOL, 'monitor', '--read', cut])
        self.assertEqual(result.returncode, 1)
        self.assertIn(b'ends inside', result.stderr)
        ether = os.path.join(self.dir, 'ether.pcapng')
        run(['editcap', '-F', 'pcapng', '-T', 'ether', pcap, ether]).check_returncode()
        result = run([TOOL, 'monitor', '--read', ether])
        self.assertEqual(result.returncode, 1)
        self.assertIn(b'link type 1, not USER0', result.stderr)


def pcapng(order, sections):
    """A pcapng file written by hand: per section, interfaces as (link type,
    if_tsresol byte or None) and packets as (interface, stamp in its units,
    bytes), with a name-resolution block that a reader must pass over."""
    def block(kind, body):
        body += b'\0' * (-len(body) % 4)
        return struct.pack(order + 'II', kind, len(body) + 12) + body + struct.pack(order + 'I', len(body) + 12)
    out = b''
    for interfaces, packets in sections:
        out += block(0x0A0D0D0A, struct.pack(order + 'IHHq', 0x1A2B3C4D, 1, 0, -1))
        for link, resolution in interfaces:
            options = b''
            if resolution is not None:
                options = struct.pack(order + 'HH', 9, 1) + bytes([resolution, 0, 0, 0]) + struct.pack(order + 'HH', 0, 0)
            out += block(1, struct.pack(order + 'HHI', link, 0, 65535) + options)
        out += block(4, struct.pack(order + 'HH', 0, 0))
        for interface, stamp, data in packets:
            out += block(6, struct.pack(order + 'IIIII', interface, stamp >> 32, stamp & 0xFFFFFFFF, len(data), len(data)) + data)
    return out


class HandWrittenPcapng(unittest.TestCase):
    FRAME = bytes.fromhex('BFF4FFFEFFFFFDFFFF08A9')

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='brennic-pcapng-')

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def read_json(self, data):
        path = os.path.join(self.dir, 'hand.pcapng')
        with open(path, 'wb') as f:
            f.write(data)
        return run([TOOL, 'monitor', '--read', path, '--json'])

    def test_byte_orders_time_units_and_sections(self):
        second = 1700000000
        for order in ('<', '>'):
            data = pcapng(order, [
                ([(147, None)], [(0, second * 10**6 + 250000, self.FRAME)]),  # microseconds by default
                ([(147, 9), (147, 0x80 | 10)], [(0, second * 10**9 + 500000000, self.FRAME),  # nanoseconds
                                                (1, second * 1024 + 768, self.FRAME)]),  # 1/1024 s
            ])
            result = self.read_json(data)
            self.assertEqual(result.returncode, 0, result.stderr)
            times = [line.split(b'"time": ')[1].split(b',')[0] for line in result.stdout.splitlines()]
            self.assertEqual(times, [b'1700000000.250000', b'1700000000.500000', b'1700000000.750000'], order)

    def test_a_damaged_file_is_refused_at_any_cut(self):
        data = pcapng('<', [([(147, 9)], [(0, 5, self.FRAME), (0, 6, self.FRAME)])])
        for size in range(len(data)):
            result = self.read_json(data[:size])
            self.assertIn(result.returncode, (0, 1), size)
            self.assertNotIn(b'Sanitizer', result.stderr)
            if result.returncode == 1:
                self.assertIn(b'brennic: ', result.stderr)
        # Interfaces are held for the section's records: endless ones are refused.
        crowded = pcapng('<', [([(147, None)] * 65537, [(0, 5, self.FRAME)])])
        result = self.read_json(crowded)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b'more than 65536 interfaces', result.stderr)
        unknown = pcapng('<', [([], [(0, 5, self.FRAME)])])
        result = self.read_json(unknown)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b'an interface it never described', result.stderr)


if __name__ == '__main__':
    unittest.main()
