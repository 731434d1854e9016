"""The monitor reads a capture without building the decoded message: its
text lines and JSON objects must say what `brennic decode` says of the same
frames, for every message of the sample profiles, read by the sender's and
by the receiver's profile, with parameter areas short and full and bytes of
every kind.

Environment: BRENNIC_TOOL (the brennic program).
"""
import json
import os
import random
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from bus_capture import hex_text, write_pcap

TOOL = os.environ['BRENNIC_TOOL']
HEADER_BASES = {'msg': 16, 'len': 16, 'ack': 10, 'ext': 10, 'sourcenodetype': 10, 'destinationnodetype': 10}
NUMBER_TYPES = ('8-bits', '16-bits', '24-bits', '32-bits')


def wire_frame(logical):
    wire = bytes(0xFF - b for b in logical)
    total = sum(wire) & 0xFFFF
    return wire + bytes([total >> 8, total & 0xFF])


def frames():
    """Every message identifier, between the node types of the sample
    profiles (0 is the host), with 0, 5 and 20 parameter bytes."""
    rng = random.Random(4800)
    kinds = [0x00, 0x07, 0x0A, 0x41, 0x7F, 0x85, 0xE9, 0xFF]
    out = []
    for msg in range(256):
        for source, destination in ((2, 0), (0, 4), (5, 0), (0, 0), (4, 2)):
            for count in (0, 5, 20):
                parameters = [rng.choice(kinds) if rng.random() < 0.3 else rng.randrange(0x20, 0x7F)
                              for _ in range(count)]
                logical = bytes([msg, rng.choice((0, 0x80)) | (11 + count), source << 4 | destination,
                                 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF]) + bytes(parameters)
                out.append(wire_frame(logical))
    return out


def number(text, base):
    """The tool's strict reading: digits of the base only, 32 bits at most."""
    digits = '[0-9A-Fa-f]+' if base == 16 else '[0-9]+'
    if text is None or not re.fullmatch(digits, text) or int(text, base) > 0xFFFFFFFF:
        return None
    return int(text, base)


def printable(text):
    return ''.join('\\x%02X' % ord(c) if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F else c for c in text)


def value_text(field):
    value = field.get('value', '?')
    if field.get('format') == 'decimal' and field.get('type', '8-bits') in NUMBER_TYPES:
        read = number(value, 16)
        if read is not None:
            return str(read)
    return printable(value)


def label(element):
    return element.get('description', element.get('value', ''))


def expected_field_json(field):
    members = dict(field.attrib)
    read = number(field.get('value'), 16)
    if field.get('type', '8-bits') not in NUMBER_TYPES or read is None:
        return members
    members['value'] = read
    members['text'] = printable(field.get('value')) if field.get('format') != 'decimal' else str(read)
    options = [child for child in field if child.tag == 'option']
    bits = [child for child in field if child.tag == 'bit']
    if options:
        chosen = [child for child in options if number(child.get('value'), 16) == read]
        members['option'] = label(chosen[-1]) if chosen else None
    if bits:
        members['bits'] = [{'label': label(bit), 'set': i < 32 and (read >> i) & 1 == 1} for i, bit in enumerate(bits)]
    return members


def expected_summary(message, wire):
    root = message
    text = printable(root.get('name', 'msg ' + root.get('msg', '?')))
    text += '  %s -> %s' % (root.get('sourceaddress', ''), root.get('destinationaddress', ''))
    if (0xFF - wire[1]) & 0x80:
        text += '  ack'
    source, destination = (0xFF - wire[2]) >> 4, (0xFF - wire[2]) & 0x0F
    if not 0x40 <= 0xFF - wire[0] <= 0x7F and source == 0 and destination != 0:
        text += '  (profile of the receiver, node type %d)' % destination
    for field in root:
        text += '  %s=%s' % (printable(field.get('name', 'field')), value_text(field))
    return text


# Definitions that carry what decoding writes (header attributes, values)
# in place, with entities, text and comments: node type 2's profile.
CRAFTED_PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<profile>
  <message msg="01" name="IN &amp; PLACE" sourceaddress="kept?" ack="7" note="caf\u00e9">
    <field name="Level" type="8-bits" value="old" format="decimal"><option value="2A" description="answer"/></field>
    <field name="Label" type="string" size="4" value="&lt;old&gt;"/>
    <field name="Flags" type="16-bits"><bit value="a"/><bit description="b"/><bit/></field>
    <field name="Tail" type="char" value="z"/>
  </message>
  <message msg="02" name="WITH TEXT"><!-- said --><field name="A" type="24-bits" value="q"/>text</message>
  <message msg="03"><field/><field type="none" value="v"/><field type="32-bits" format="decimal"/></message>
</profile>
"""


class MonitorMatchesDecode(unittest.TestCase):
    PROFILES = None  # the sample profiles beside the program

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-agree-')
        cls.frames = frames()
        capture = os.path.join(cls.dir, 'bus.pcap')
        write_pcap(capture, cls.frames)
        profiles = ['--profiles', cls.PROFILES(cls.dir)] if cls.PROFILES else []
        run = lambda *args, **kw: subprocess.run([TOOL, *args, *profiles], capture_output=True, check=True,
                                                 **kw).stdout
        cls.lines = run('monitor', '--read', capture).decode('utf-8').splitlines()
        cls.objects = [json.loads(line) for line in run('monitor', '--read', capture, '--json').splitlines()]
        decoded = run('decode', '-', input='\n'.join(hex_text(f) for f in cls.frames).encode())
        documents = [b'<?xml' + d for d in decoded.split(b'<?xml')[1:]]
        cls.messages = [ET.fromstring(re.sub(rb'<!--.*?-->', b'', d)) for d in documents]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_one_answer_a_frame(self):
        self.assertEqual(len(self.frames), len(self.lines))
        self.assertEqual(len(self.frames), len(self.objects))
        self.assertEqual(len(self.frames), len(self.messages))

    def test_json_says_what_decode_says(self):
        for wire, message, found in zip(self.frames, self.messages, self.objects):
            with self.subTest(wire=hex_text(wire)):
                expected = {k: (number(v, HEADER_BASES[k]) if k in HEADER_BASES and number(v, HEADER_BASES[k])
                                is not None else v) for k, v in message.attrib.items()}
                self.assertEqual(list(found['message'].items()), list(expected.items()))
                self.assertEqual(found['fields'], [expected_field_json(f) for f in message])
                for got, field in zip(found['fields'], message):
                    self.assertEqual(list(got)[:len(field.attrib)], list(field.attrib))

    def test_text_says_what_decode_says(self):
        for wire, message, line in zip(self.frames, self.messages, self.lines):
            with self.subTest(wire=hex_text(wire)):
                self.assertTrue(line.endswith('  %s  %s' % (hex_text(wire), expected_summary(message, wire))), line)



def crafted_profiles(folder):
    profiles = os.path.join(folder, 'profiles')
    os.mkdir(profiles)
    with open(os.path.join(profiles, 'RS485_Pallmera30_R0.0.xml'), 'w', encoding='utf-8') as f:
        f.write(CRAFTED_PROFILE)
    return profiles


class CraftedDefinitionsMatchDecode(MonitorMatchesDecode):
    PROFILES = crafted_profiles


if __name__ == '__main__':
    unittest.main()
