"""The bus seen through other tools: a capture made by the live monitor,
read by tshark with the generated Wireshark dissector, the same frames drawn
as a logic trace and read by sigrok-cli with the generated decoder, the
capture replayed by the monitor, and the JSON output. Every frame is compared
with what `brennic decode` says of the same bytes.

Environment: BRENNIC_TOOL (the brennic program), BRENNIC_SIM (the simulator).
"""
import json
import os
import pty
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import tty
import unittest
import xml.etree.ElementTree as ET

from bus_capture import hex_text, monitor_on_tap, wire_frame

TOOL = os.environ['BRENNIC_TOOL']
SIM = os.environ['BRENNIC_SIM']

# Messages with every kind of field of the sample profiles: numbers in
# decimal and hexa, char, string, choices, bit groups, from the standard
# profile and from an application profile (node type 2), one unknown message.
MESSAGES = [
    '<message msg="40" sourceaddress="000001" destinationaddress="000002"/>',
    '<message msg="71" sourceaddress="1A2B3C" destinationaddress="FFFFFE">'
    '<f type="24-bits" value="3039"/><f type="char" value="A"/><f type="8-bits" value="05"/></message>',
    '<message msg="48" ack="1" sourceaddress="1A2B3C" destinationaddress="FFFFFF"><f value="10"/>'
    '<f type="16-bits" value="1234"/><f type="24-bits" value="ABCDEF"/><f type="32-bits" value="DEADBEEF"/>'
    '<f value="03"/><f value="01"/><f value="13"/></message>',
    '<message msg="61" sourcenodetype="2" sourceaddress="1A2B3C" destinationaddress="FFFFFE">'
    '<f type="string" value="Kitchen"/></message>',
    '<message msg="7E" sourceaddress="04C0DE" destinationaddress="FFFFFE"><f value="48"/><f value="02"/></message>',
    '<message msg="90" sourcenodetype="2" sourceaddress="1A2B3C" destinationaddress="FFFFFE">'
    '<f value="0D"/><f value="32"/><f type="16-bits" value="1234"/><f value="5A"/></message>',
    '<message msg="FE" sourceaddress="1A2B3C" destinationaddress="FFFFFE"><f value="0D"/></message>',
]
GARBAGE = bytes([0x00, 0xFF, 0x37])


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def tool(*args, stdin=None):
    result = run([TOOL] + list(args), input=stdin)
    assert result.returncode == 0, (args, result.stderr)
    return result.stdout


def decoded(wire, profiles=None):
    """`brennic decode` of wire bytes: (root attributes, [field attributes])."""
    extra = ['--profiles', profiles] if profiles else []
    root = ET.fromstring(tool('decode', *extra, hex_text(wire)).encode('utf-8'))
    return root.attrib, [child.attrib for child in root]


def read_pcap(path):
    with open(path, 'rb') as f:
        data = f.read()
    magic, _, _, _, _, _, link = struct.unpack('<IHHiIII', data[:24])
    assert magic == 0xA1B2C3D4 and link == 147
    records, at = [], 24
    while at < len(data):
        _, _, size, _ = struct.unpack('<IIII', data[at:at + 16])
        records.append(data[at + 16:at + 16 + size])
        at += 16 + size
    return records


NUMERIC_TYPES = ('8-bits', '16-bits', '24-bits', '32-bits')
MESSAGE_NUMBERS = {'msg': 16, 'len': 16, 'ack': 10, 'ext': 10, 'sourcenodetype': 10, 'destinationnodetype': 10}


def as_json(message, fields):
    """What the monitor's JSON says of a message that `brennic decode` gives
    as XML attributes: header numbers and numeric field values as numbers,
    with the text form beside a value; choices and bit groups are checked on
    their own."""
    message = {k: int(v, MESSAGE_NUMBERS[k]) if k in MESSAGE_NUMBERS else v for k, v in message.items()}
    shown = []
    for field in fields:
        field = dict(field)
        if field.get('type', '8-bits') in NUMERIC_TYPES and 'value' in field:
            text = field['value']
            field['value'] = int(text, 16)
            field['text'] = str(field['value']) if field.get('format') == 'decimal' else text
        shown.append(field)
    return message, shown


def without_choices(fields):
    return [{k: v for k, v in f.items() if k not in ('option', 'bits')} for f in fields]


def number_of(field_type, text):
    return int(text, 16) if field_type in ('8-bits', '16-bits', '24-bits', '32-bits') else text


class BusViews(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-views-')
        frames = tool('encode', '--each-line', stdin='\n'.join(MESSAGES) + '\n').split('\n')
        cls.frames = [bytes.fromhex(line) for line in frames if line.strip()]
        good = cls.frames[1]
        cls.bad = good[:-1] + bytes([(good[-1] + 1) & 0xFF])
        # What a program puts on the bus: good frames, one with a wrong
        # checksum, a stretch of garbage; then a real exchange with a node.
        cls.injected = cls.frames[:3] + [cls.bad] + cls.frames[3:5] + [GARBAGE] + cls.frames[5:]
        cls.capture = os.path.join(cls.dir, 'bus.pcap')
        cls.live, cls.live_summary = cls.monitor_through_tap(cls.injected, cls.capture)
        cls.line = read_pcap(cls.capture)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    @classmethod
    def monitor_through_tap(cls, chunks, capture):
        """The simulator with its tap, the monitor on the tap: the chunks are
        written to the simulator's port as they are, then `brennic send`
        asks a node for its label. Returns what the monitor printed."""
        # The capture takes its place when the monitor stops.
        with monitor_on_tap(SIM, TOOL, ['--fast', '--tap'], ['--pcap', capture]) as (device, monitor):
            port = os.open(device, os.O_RDWR | os.O_NOCTTY)
            tty.setraw(port)
            for chunk in chunks:
                os.write(port, chunk)
                # The garbage gets a silence of its own, so it stays one stretch.
                time.sleep(0.6 if chunk == GARBAGE else 0.1)
            os.close(port)
            tool('send', '--port', device,
                 stdin='<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>')
            time.sleep(1.0)
            monitor.send_signal(signal.SIGINT)
            out, err = monitor.communicate(timeout=20)
        assert monitor.returncode == 0, err
        return out, err.splitlines()[-1]

    def good_frames(self):
        return [i for i, w in enumerate(self.line) if w not in (GARBAGE, self.bad) and len(w) >= 11
                and (0xFF - w[1]) & 0x1F == len(w)]

    def probes(self):
        return [i for i, w in enumerate(self.line) if w == b'\x41']

    def logical(self, i):
        w = self.line[i]
        return bytes(0xFF - b for b in w[:-2]) + w[-2:]

    def test_capture_through_the_tap_holds_the_line_and_the_exchange(self):
        records = iter(self.line)
        for chunk in self.injected:
            self.assertIn(chunk, records, hex_text(chunk))  # in this order
        replies = [i for i in self.good_frames() if self.logical(i)[0] == 0x61 and len(self.line[i]) == 11]
        self.assertEqual(len(replies), 1)

    # ---- Wireshark ---------------------------------------------------------

    def tshark(self, *args):
        lua = os.path.join(self.dir, 'brennic.lua')
        if not os.path.exists(lua):
            tool('dissector', '-o', lua)
        result = run(['tshark', '-X', 'lua_script:' + lua, '-r', self.capture] + list(args))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn('Lua: Error', result.stderr)
        return result.stdout

    def test_tshark_names_every_field_as_decode_does(self):
        packets = ET.fromstring(self.tshark('-T', 'pdml')).findall('packet')
        self.assertEqual(len(packets), len(self.line))
        for wire, packet in zip(self.line, packets):
            proto = packet.find("proto[@name='brennic']")
            self.assertIsNotNone(proto, hex_text(wire))
            shown = {f.get('name'): f for f in proto.iter('field')}
            if wire == b'\x41':
                self.assertEqual(list(shown), ['brennic.probe'])
                continue
            if wire != self.bad and self.line.index(wire) not in self.good_frames():
                self.assertIn('brennic.raw', shown)
                continue
            message, fields = decoded(wire if wire != self.bad else self.frames[1])
            self.assertEqual(int(shown['brennic.msg'].get('show'), 16), int(message['msg'], 16))
            self.assertEqual(int(shown['brennic.src'].get('show'), 16), int(message['sourceaddress'], 16))
            self.assertEqual(int(shown['brennic.dst'].get('show'), 16), int(message['destinationaddress'], 16))
            self.assertEqual(shown['brennic.ack'].get('show'), message['ack'])
            if 'name' in message:
                self.assertEqual(shown['brennic.name'].get('show'), message['name'])
            else:
                self.assertNotIn('brennic.name', shown)
            # Profile fields are brennic.<profile>.<message>.<field>.
            items = [f for f in proto.iter('field') if f.get('name', '').count('.') == 3
                     or f.get('name') in ('brennic.missing', 'brennic.novalue')]
            self.assertEqual(len(items), len(fields), hex_text(wire))
            for item, field in zip(items, fields):
                label, _, _ = item.get('showname').partition(': ')
                self.assertEqual(label, field['name'])
                value = item.get('show')
                if field['type'] in ('char', 'string'):
                    self.assertEqual(value, field['value'])
                else:
                    self.assertEqual(int(value, 0), int(field['value'], 16), field['name'])
            self.assertEqual('brennic.checksum.bad' in shown, wire == self.bad)

    def test_tshark_shows_choices_bits_and_the_bad_checksum(self):
        detail = self.tshark('-V')
        self.assertIn('Bus mode: Multi-master (1)', detail)
        self.assertIn('Reason: Value out of range (2)', detail)
        self.assertIn('.... ..1. = Bit 1: Random reply delay: True', detail)
        self.assertIn('.... .1.. = Bit 2: Limits set: True', detail)
        self.assertIn('Session key: 0xdeadbeef', detail)
        self.assertIn('Node label: Kitchen', detail)
        self.assertIn('Expert Info (Error/Checksum): Bad checksum: the frame carries', detail)

    def test_tshark_info_column_is_the_monitor_summary(self):
        info = [line.split(' BRENNIC ', 1)[1].split(' ', 1)[1] for line in self.tshark().splitlines()]
        live = [line.split('  ', 2)[2] for line in self.live.splitlines() if '!!' not in line and '-- probe' not in line]
        self.assertEqual([info[i] for i in self.good_frames()], live)
        self.assertEqual([info[i] for i in self.probes()],
                         ['probe: 41 (a sender checking that the adapter echoes)'] * len(self.probes()))
        self.assertTrue(info[self.line.index(self.bad)].endswith('  [bad checksum]'))

    def test_display_filters_select_exactly_their_frames(self):
        def selected(expression):
            out = self.tshark('-Y', expression, '-T', 'fields', '-e', 'frame.number')
            return [int(n) - 1 for n in out.split()]

        frames = [i for i in self.good_frames()] + [self.line.index(self.bad)]
        frames.sort()
        self.assertEqual(selected('brennic.checksum.bad'), [self.line.index(self.bad)])
        self.assertEqual(selected('brennic.msg == 0x40'), [i for i in frames if self.logical(i)[0] == 0x40])
        self.assertEqual(selected('brennic.src == 0x1a2b3c'),
                         [i for i in frames if self.logical(i)[3:6] == bytes([0x3C, 0x2B, 0x1A])])
        self.assertEqual(selected('brennic.ack == 1'), [i for i in frames if self.logical(i)[1] & 0x80])
        self.assertEqual(selected('brennic.std.nack.reason == 2'), [self.line.index(self.frames[4])])
        self.assertEqual(selected('brennic.pallmera30.post_motor_status.status.bit3'),
                         [self.line.index(self.frames[5])])
        self.assertTrue(self.probes())
        self.assertEqual(selected('brennic.probe'), self.probes())
        self.assertEqual(selected('brennic.raw'),
                         [i for i in range(len(self.line)) if i not in frames and i not in self.probes()])
        self.assertEqual(selected('brennic.checksum.status == 0'), [self.line.index(self.bad)])
        self.assertEqual(selected('brennic.checksum.status == 1'), self.good_frames())
        self.assertIn(self.line.index(GARBAGE), selected('brennic.raw'))

    # ---- sigrok ------------------------------------------------------------

    def sigrok(self, classes, *vcd_args):
        decoders = os.path.join(self.dir, 'decoders')
        if not os.path.exists(os.path.join(decoders, 'brennic', 'pd.py')):
            run([TOOL, 'sigrok-decoder', decoders]).check_returncode()
        vcd = os.path.join(self.dir, 'line.vcd')
        tool('line-vcd', '-o', vcd, *vcd_args, stdin='\n'.join(hex_text(w) for w in self.line) + '\n')
        result = run(['sigrok-cli', '-i', vcd, '-P', 'uart:rx=rx:baudrate=4800:parity=odd,brennic',
                      '-A', 'brennic=' + classes], env=dict(os.environ, SIGROKDECODE_DIR=decoders))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn('Traceback', result.stderr)
        return [line.split(': ', 1)[1] for line in result.stdout.splitlines()]

    def test_sigrok_reads_every_frame_as_decode_and_the_monitor_do(self):
        lines = self.sigrok('frame:param')
        summary = re.compile(r'^.+?  [0-9A-F]{6} -> [0-9A-F]{6}')
        frames, params = [], []
        for line in lines:
            if summary.match(line):
                frames.append((line, params))
                params = []
            else:
                params.append(line)
        wires = [self.line[i] for i in sorted(self.good_frames() + [self.line.index(self.bad)])]
        self.assertEqual(len(frames), len(wires))
        live = [line.split('  ', 2)[2] for line in self.live.splitlines() if '!!' not in line and '-- probe' not in line]
        for wire, (line, shown) in zip(wires, frames):
            message, fields = decoded(wire if wire != self.bad else self.frames[1])
            if wire == self.bad:
                self.assertTrue(line.endswith('  [bad checksum]'), line)
            else:
                self.assertIn(line, live)
            self.assertEqual(len(shown), len(fields), line)
            for text, field in zip(shown, fields):
                label, _, value = text.partition(': ')
                self.assertEqual(label, field['name'])
                if field['type'] in ('char', 'string'):
                    self.assertEqual(value, field['value'])
                else:
                    number = re.match(r'^(0x[0-9A-F]+|\d+)', value) or re.search(r'\((0x[0-9A-F]+|\d+)\)$', value)
                    self.assertEqual(int(number.group(1), 0), int(field['value'], 16), text)

    def test_sigrok_flags_parity_errors_and_bad_checksums_on_their_rows(self):
        lines = self.sigrok('parity-error:bad-checksum:garbage', '--parity-error', '2:5')
        self.assertEqual(lines.count('Parity error'), 1)
        self.assertEqual([l for l in lines if l.startswith('Bad checksum')],
                         ['Bad checksum: the frame carries %02X%02X, its bytes sum to %04X'
                          % (self.bad[-2], self.bad[-1], sum(self.bad[:-2]) & 0xFFFF)])
        self.assertIn('Not a frame: 3 byte(s): 00 FF 37', lines)

    def test_generators_keep_files_they_did_not_write_and_refuse_bad_options(self):
        decoders = os.path.join(self.dir, 'foreign')
        os.makedirs(os.path.join(decoders, 'brennic'))
        mine = os.path.join(decoders, 'brennic', 'pd.py')
        with open(mine, 'w') as f:
            f.write('# my own decoder\n')
        result = run([TOOL, 'sigrok-decoder', decoders])
        self.assertEqual(result.returncode, 1)
        self.assertIn('was not written by brennic sigrok-decoder', result.stderr)
        with open(mine) as f:
            self.assertEqual(f.read(), '# my own decoder\n')
        for args in (['--parity-error', '0:1'], ['--parity-error', '2'], ['--gap', '-5'], ['--baud', '0']):
            result = run([TOOL, 'line-vcd'] + args + ['BF F4'])
            self.assertEqual(result.returncode, 2, args)
        result = run([TOOL, 'dissector', '-o', os.path.join(self.dir, 'no', 'such', 'folder.lua')])
        self.assertEqual(result.returncode, 1)
        self.assertIn('cannot write', result.stderr)

    # ---- Replay and JSON ---------------------------------------------------

    def test_read_prints_what_the_live_monitor_printed(self):
        result = run([TOOL, 'monitor', '--read', self.capture])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, self.live)
        self.assertEqual(result.stderr.splitlines()[-1], self.live_summary)
        self.assertIn('1 bad checksum(s)', self.live_summary)

    def test_json_matches_the_decoded_xml(self):
        objects = [json.loads(line) for line in tool('monitor', '--read', self.capture, '--json').splitlines()]
        self.assertEqual(len(objects), len(self.line))
        for wire, obj in zip(self.line, objects):
            self.assertEqual(obj['wire'], hex_text(wire))
            self.assertIsInstance(obj['time'], float)
            if wire == b'\x41':
                self.assertEqual(obj['frame'], 'probe')
            elif wire != self.bad and self.line.index(wire) not in self.good_frames():
                # JSON says what the text output says of a skipped stretch.
                self.assertIn('!! %s, %d byte(s) skipped: %s' % (obj['frame'], len(wire), hex_text(wire)), self.live)
            elif wire == self.bad:
                self.assertEqual(obj['frame'], 'bad checksum')
            else:
                message, fields = decoded(wire)
                self.assertEqual(obj['frame'], 'good')
                self.assertEqual(obj['schema'], 2)
                self.assertEqual((obj['message'], without_choices(obj['fields'])), as_json(message, fields))

    def test_read_refuses_what_is_not_a_bus_capture(self):
        cut = os.path.join(self.dir, 'cut.pcap')
        with open(self.capture, 'rb') as f:
            data = f.read()
        with open(cut, 'wb') as f:
            f.write(data[:-5])
        result = run([TOOL, 'monitor', '--read', cut])
        self.assertEqual(result.returncode, 1)
        self.assertIn('ends inside a record', result.stderr)
        huge = data[:24] + struct.pack('<IIII', 0, 0, 0x7FFFFFFF, 0x7FFFFFFF)
        for content, message in [(b'not a capture', 'is not a pcap or pcapng capture file'), (b'', 'is not a pcap or pcapng capture file'),
                                 (huge, 'the file is damaged'),
                                 (data[:20] + struct.pack('<I', 1), 'link type 1, not USER0')]:
            with open(cut, 'wb') as f:
                f.write(content)
            result = run([TOOL, 'monitor', '--read', cut])
            self.assertEqual(result.returncode, 1)
            self.assertIn(message, result.stderr)

    def test_nodes_json_gives_one_object_a_node(self):
        sim = subprocess.Popen([SIM, '--fast'], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            device = sim.stdout.readline().strip()
            nodes = [json.loads(line) for line in tool('nodes', '--json', '--port', device).splitlines()]
        finally:
            sim.send_signal(signal.SIGINT)
            sim.communicate(timeout=10)
        self.assertEqual([n['address'] for n in nodes], ['1A2B3C', '1A2B3D', '04C0DE', '5F00A1'])
        self.assertEqual(nodes[2], {'address': '04C0DE', 'type': 4, 'swversion': '0020417C03',
                                    'profile': 'RS485_4VONDRA_INTERFACE_R0.3.xml', 'schema': 2})


class EdgeProfiles(unittest.TestCase):
    """The decoder's rules where profiles are odd: the last definition of an
    identifier wins, a type without a value takes no bytes, a field beyond
    the frame has no value, a string takes what is left of the area. The
    generated decoders must agree with `brennic decode` on all of them, on a
    capture written the way another program may write it (big-endian,
    nanosecond stamps)."""

    STANDARD = ('<standard><message msg="45" name="FIRST"/><group><message msg="45" name="LATER">'
                '<f name="Level" type="16-bits" format="decimal"/><f name="Odd" type="float"/>'
                '<f name="Tag" type="string" size="3"/><f name="Beyond" type="32-bits"/><f name="Rest" type="string"/>'
                '</message></group></standard>')
    APPLICATION = ('<profile><g><message msg="0x85" name="APP"><f name="Mode"><o value="1" description="On"/>'
                   '<o value="0A" description="Ten"/></f><f name="Flags" type="16-bits"><b value="Bit 0" description="A"/>'
                   '<b value="Bit 1" description="B"/></f></message></g></profile>')
    FRAMES = [
        wire_frame(0x45, 0, bytes([0x34, 0x12, 0x41, 0x42, 0x43])),
        wire_frame(0x45, 0, bytes([0x34, 0x12, 0x00, 0x43, 0x44, 1, 2, 3, 4, 0x45, 0x46])),
        wire_frame(0x45, 0, bytes([0x34])),
        wire_frame(0x85, 2, bytes([0x0A, 0x03, 0x00])),
        wire_frame(0x85, 3, bytes([0x0A])),
    ]

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-edges-')
        cls.profiles = os.path.join(cls.dir, 'profiles')
        os.mkdir(cls.profiles)
        for name, text in (('BrennicMessages_R0.7.xml', cls.STANDARD), ('RS485_Pallmera30_R0.0.xml', cls.APPLICATION)):
            with open(os.path.join(cls.profiles, name), 'w') as f:
                f.write(text)
        cls.capture = os.path.join(cls.dir, 'edited.pcap')
        with open(cls.capture, 'wb') as f:
            f.write(struct.pack('>IHHiIII', 0xA1B23C4D, 2, 4, 0, 0, 65535, 147))
            for i, frame in enumerate(cls.FRAMES):
                f.write(struct.pack('>IIII', 1700000000 + i, 500000000, len(frame), len(frame)) + frame)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_json_replay_of_a_foreign_capture_matches_decode(self):
        lines = tool('monitor', '--read', self.capture, '--json', '--profiles', self.profiles).splitlines()
        self.assertEqual(len(lines), len(self.FRAMES))
        for frame, line in zip(self.FRAMES, lines):
            obj = json.loads(line)
            message, fields = decoded(frame, self.profiles)
            self.assertEqual((obj['message'], without_choices(obj['fields'])), as_json(message, fields))
            self.assertTrue(str(obj['time']).endswith('.5'))

    def test_tshark_agrees_with_decode_on_every_rule(self):
        lua = os.path.join(self.dir, 'edges.lua')
        tool('dissector', '--profiles', self.profiles, '-o', lua)
        result = run(['tshark', '-X', 'lua_script:' + lua, '-r', self.capture, '-T', 'pdml'])
        self.assertEqual(result.returncode, 0, result.stderr)
        for frame, packet in zip(self.FRAMES, ET.fromstring(result.stdout).findall('packet')):
            message, fields = decoded(frame, self.profiles)
            proto = packet.find("proto[@name='brennic']")
            items = [f for f in proto.iter('field') if f.get('name', '').count('.') == 3
                     or f.get('name') in ('brennic.missing', 'brennic.novalue')]
            self.assertEqual(len(items), len(fields), hex_text(frame))
            for item, field in zip(items, fields):
                self.assertTrue(item.get('showname').startswith(field['name'] + ': '), item.get('showname'))
                if 'value' not in field:
                    self.assertIn(item.get('name'), ('brennic.missing', 'brennic.novalue'))
                elif field.get('type') in ('string', 'char'):
                    self.assertEqual(item.get('show'), field['value'])
                else:
                    self.assertEqual(int(item.get('show'), 0), int(field['value'], 16))
        self.assertIn('Mode: Ten (10)', run(['tshark', '-X', 'lua_script:' + lua, '-r', self.capture, '-V']).stdout)

    def test_sigrok_agrees_with_decode_on_every_rule(self):
        decoders = os.path.join(self.dir, 'decoders')
        run([TOOL, 'sigrok-decoder', '--profiles', self.profiles, decoders]).check_returncode()
        vcd = os.path.join(self.dir, 'edges.vcd')
        tool('line-vcd', '-o', vcd, stdin='\n'.join(hex_text(f) for f in self.FRAMES) + '\n')
        result = run(['sigrok-cli', '-i', vcd, '-P', 'uart:rx=rx:baudrate=4800:parity=odd,brennic',
                      '-A', 'brennic=param:frame'], env=dict(os.environ, SIGROKDECODE_DIR=decoders))
        lines = [line.split(': ', 1)[1] for line in result.stdout.splitlines()]
        summary = re.compile(r'^.+?  000123 -> FFFFFE')
        shown, groups = [], []
        for line in lines:
            if summary.match(line):
                groups.append(shown)
                shown = []
            else:
                shown.append(line)
        self.assertEqual(len(groups), len(self.FRAMES))
        for frame, texts in zip(self.FRAMES, groups):
            _, fields = decoded(frame, self.profiles)
            self.assertEqual([t.split(': ')[0] for t in texts], [f['name'] for f in fields])
            for text, field in zip(texts, fields):
                value = text.split(': ', 1)[1]
                if 'value' not in field:
                    self.assertTrue(value.startswith('('), text)
                elif field.get('type') in ('string', 'char'):
                    self.assertEqual(value, field['value'])
                else:
                    number = re.match(r'^(0x[0-9A-F]+|\d+)', value) or re.search(r'\((0x[0-9A-F]+|\d+)\)$', value)
                    self.assertEqual(int(number.group(1), 0), int(field['value'], 16), text)


if __name__ == '__main__':
    unittest.main()
