"""Property: whatever the profiles say, the generated Wireshark dissector and
sigrok decoder load in the real tshark and sigrok-cli, every filter name is
registered once, and a filter on a field selects only the frames of its own
message.

Each set of profiles is drawn at random: names that collide once made
filter-safe (foo_42 beside two foo), empty names, names with every character
a profile can carry (control characters as references, quotes, backslashes,
Latin-1 and beyond), Lua and Python keywords, duplicate definitions of one
identifier, now and then a profile that is not well-formed, and one set
with every identifier of every profile defined twice (thousands of message
elements).

Environment: BRENNIC_TOOL (the brennic program); BRENNIC_PROFILE_SEED (the
seed, random when unset: a failure names it) and BRENNIC_PROFILE_SETS (how
many sets, 4 unless set) for longer runs.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

from bus_capture import hex_text, wire_frame, write_pcap

TOOL = os.environ['BRENNIC_TOOL']
SEED = int(os.environ.get('BRENNIC_PROFILE_SEED') or random.randrange(1 << 32))
SETS = int(os.environ.get('BRENNIC_PROFILE_SETS') or 4)

STANDARD_FILE = 'BrennicMessages_R0.7.xml'
# Each application profile file, with a node type that selects it.
APPLICATION_FILES = {'UNKNOWN_NODE.xml': 0, 'RS485_Pallmera30_R0.0.xml': 2,
                     'RS485_4VONDRA_INTERFACE_R0.3.xml': 4, 'RS485_QUORRA_TRANSMITTER_R0.3.xml': 5}
STANDARD_IDS = list(range(0x40, 0x80))
APPLICATION_IDS = [i for i in range(256) if i not in STANDARD_IDS]
NUMBER_WIDTHS = {'8-bits': 1, '16-bits': 2, '24-bits': 3, '32-bits': 4}

NAMES = ['', 'foo', 'foo_42', 'FOO', 'foo 42', 'foo-42', 'foo_2', 'foo_2_2', 'msg_41', 'msg_90', 'field',
         'field_2', 'std', 'app', '42', '0x10', '_', '!!!', '...', 'end', 'nil', 'function', 'local', 'None',
         'class', '__init__', 'self', 'bit0', 'checksum', 'name', 'x.y', '\n', 'a\nb', '\r\n', '\t', ' ', '"',
         "'", '\\', ']]', '--[[', '#', '%s', '%', 'é', 'café', 'CAFÉ', '€uro', '\x85\x9b', '\x7f', 'ÿ' * 3, 'x' * 300]
# Every character a profile can carry: tab, newline, return, the rest of
# Latin-1, and some beyond it (which the library reads as '?').
CHARACTERS = '\t\n\r' + ''.join(chr(c) for c in range(0x20, 0x100)) + '€😀'
CONTROL = re.compile('[\x00-\x1f\x7f-\x9f]')
FORBIDDEN = ''.join(chr(c) for c in range(1, 0x20) if chr(c) not in '\t\n\r')


def text(rng):
    if rng.random() < 0.5:
        return rng.choice(NAMES)
    return ''.join(rng.choice(CHARACTERS) for _ in range(rng.randint(0, 12)))


def attribute(value):
    """An XML attribute value that reads back as the same characters."""
    out = []
    for c in value:
        if c in '&<"':
            out.append({'&': '&amp;', '<': '&lt;', '"': '&quot;'}[c])
        elif ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F:
            out.append('&#%d;' % ord(c))
        else:
            out.append(c)
    return '"' + ''.join(out) + '"'


def read_back(name):
    """A name as the library holds it: one byte a character, '?' beyond Latin-1."""
    return ''.join(c if ord(c) <= 0xFF else '?' for c in name)


def one_line(name):
    return ''.join('\\x%02X' % ord(c) if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F else c for c in name)


def random_field(rng, room):
    """(XML, width, filter items a frame shows of it: the field and its bits)."""
    kind = rng.choice(list(NUMBER_WIDTHS) + ['char', 'string', 'float', 'choice', 'bits', 'bits'])
    name = 'name=' + attribute(text(rng)) if rng.random() < 0.95 else ''
    number_type = rng.choice(list(NUMBER_WIDTHS))
    if kind in ('choice', 'bits') and NUMBER_WIDTHS[number_type] > room:
        kind = 'float'
    if kind in NUMBER_WIDTHS and NUMBER_WIDTHS[kind] > room or kind == 'char' and room < 1:
        kind = 'float'
    if kind == 'string':
        size = rng.randint(0, min(room, 4))
        return '<f %s type="string" size="%d"/>' % (name, size), size, 1
    if kind == 'float':
        return '<f %s type="float"/>' % name, 0, 0
    if kind in ('char',) + tuple(NUMBER_WIDTHS):
        fmt = rng.choice(['', ' format="decimal"', ' format="hexa"'])
        return '<f %s type="%s"%s/>' % (name, kind, fmt), 1 if kind == 'char' else NUMBER_WIDTHS[kind], 1
    width = NUMBER_WIDTHS[number_type]
    if kind == 'choice':
        children = ''.join('<o value="%X" description=%s/>' % (rng.randrange(1 << (8 * width)), attribute(text(rng)))
                           for _ in range(rng.randint(1, 4)))
        return '<f %s type="%s">%s</f>' % (name, number_type, children), width, 1
    count = rng.randint(1, width * 8 + 2)  # more labels than bits: the extra ones are left out
    children = ''.join('<b value="Bit %d" description=%s/>' % (b, attribute(text(rng))) for b in range(count))
    return '<f %s type="%s">%s</f>' % (name, number_type, children), width, 1 + min(count, width * 8)


def random_message(rng, ident):
    """(XML, model) of one definition; the model is what a frame of it shows."""
    room, fields, widths, items = 20, [], [], 0
    for _ in range(rng.randint(0, 5)):
        xml, width, shown = random_field(rng, room)
        fields.append(xml)
        widths.append(width)
        items += shown
        room -= width
    name = text(rng)
    xml = '<message msg="%02X" name=%s>%s</message>' % (ident, attribute(name), ''.join(fields))
    return xml, {'id': ident, 'name': name, 'width': sum(widths), 'fields': len(fields), 'items': items}


class ProfileSet:
    """A folder of random profiles and the frames that exercise every
    message that decoding can meet."""

    def __init__(self, rng, folder, every_identifier):
        self.folder = folder
        self.broken = set()  # files that are not well-formed on purpose
        self.messages = []  # (node type, model) of the definitions that decoding uses
        files = [STANDARD_FILE] + [f for f in APPLICATION_FILES if every_identifier or rng.random() < 0.6]
        for file in files:
            standard = file == STANDARD_FILE
            identifiers = STANDARD_IDS if standard else APPLICATION_IDS
            if every_identifier:
                chosen = identifiers * 2
            else:
                chosen = [rng.choice(identifiers) for _ in range(rng.randint(1, 12))]
            rng.shuffle(chosen)
            definitions = [random_message(rng, ident) for ident in chosen]
            used = {model['id']: model for _, model in definitions}  # the last definition wins
            body = ''
            for xml, _ in definitions:
                body += '<group name=%s>%s</group>' % (attribute(text(rng)), xml) if rng.random() < 0.3 else xml
            if rng.random() < 0.08:
                # A character no XML document may hold, even as a reference.
                body += '<message msg="%02X" name="&#%d;"/>' % (identifiers[0], ord(rng.choice(FORBIDDEN)))
                self.broken.add(file)
            root = 'standard' if standard else 'profile application=' + attribute(text(rng))
            with open(os.path.join(folder, file), 'w', encoding='utf-8') as f:
                f.write('<%s>%s</%s>' % (root, body, root.split()[0]))
            if file not in self.broken:
                node_type = 0 if standard else APPLICATION_FILES[file]
                self.messages += [(node_type, used[ident]) for ident in sorted(used)]
        self.frames = [wire_frame(model['id'], node_type, bytes(rng.randrange(256) for _ in range(model['width'])),
                                  source=index)
                       for index, (node_type, model) in enumerate(self.messages)]


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=300, **kwargs)


class GeneratedNames(unittest.TestCase):
    def test_any_profiles_give_decoders_that_load_and_filters_of_their_own(self):
        print('seed %d, %d set(s)' % (SEED, SETS), file=sys.stderr)
        for index in range(SETS):
            folder = tempfile.mkdtemp(prefix='brennic-names-')
            try:
                rng = random.Random('%d/%d' % (SEED, index))
                self.check(ProfileSet(rng, folder, every_identifier=index == 0), rng)
            except AssertionError as failure:
                raise AssertionError('seed %d, set %d: %s (profiles kept in %s; BRENNIC_PROFILE_SEED=%d repeats it)'
                                     % (SEED, index, failure, folder, SEED)) from failure
            shutil.rmtree(folder, ignore_errors=True)

    def check(self, profiles, rng):
        lua = os.path.join(profiles.folder, 'brennic.lua')
        decoders = os.path.join(profiles.folder, 'decoders')
        generated = [run([TOOL, 'dissector', '--profiles', profiles.folder, '-o', lua]),
                     run([TOOL, 'sigrok-decoder', '--profiles', profiles.folder, decoders])]
        for result in generated:
            stderr = result.stderr.decode('utf-8')
            if STANDARD_FILE in profiles.broken:
                self.assertEqual(result.returncode, 1, stderr)
                self.assertIn('cannot read the standard profile', stderr)
                continue
            self.assertEqual(result.returncode, 0, stderr)
            for file in profiles.broken:
                self.assertIn('cannot read the profile %s/%s' % (profiles.folder, file), stderr)
            self.assertEqual(stderr.count('warning'), len(profiles.broken), stderr)
        if STANDARD_FILE in profiles.broken:
            return
        capture = os.path.join(profiles.folder, 'frames.pcap')
        write_pcap(capture, profiles.frames)
        self.check_tshark(profiles, lua, capture, rng)
        self.check_sigrok(profiles, decoders, rng)

    def tshark(self, lua, *args, first=()):
        result = run(['tshark'] + list(first) + ['-X', 'lua_script:' + lua] + list(args))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b'Lua: Error', result.stderr)
        return result.stdout.decode('utf-8')

    def check_tshark(self, profiles, lua, capture, rng):
        # Every filter name is registered once, whatever the labels hold.
        registered = re.findall(r'\t(brennic\.[^\t.]+\.[^\t.]+\.[^\t]+)\tFT_', self.tshark(lua, first=('-G', 'fields')))
        self.assertEqual(len(registered), len(set(registered)))
        self.assertEqual(len(registered), sum(model['items'] for _, model in profiles.messages))

        packets = ET.fromstring(self.tshark(lua, '-r', capture, '-T', 'pdml')).findall('packet')
        self.assertEqual(len(packets), len(profiles.frames))
        owner = {}
        for number, (packet, (_, model)) in enumerate(zip(packets, profiles.messages), 1):
            proto = packet.find("proto[@name='brennic']")
            shown = [f.get('name') for f in proto.iter('field') if f.get('name', '').count('.') >= 3]
            self.assertEqual(len(shown), model['items'], 'frame %d, message %02X' % (number, model['id']))
            self.assertEqual(len(set(shown)), len(shown))
            for name in shown:
                self.assertEqual(owner.setdefault(name, number), number, name)

        # The display filter itself, on a few of the names.
        for name in rng.sample(sorted(owner), min(3, len(owner))):
            selected = self.tshark(lua, '-r', capture, '-Y', name, '-T', 'fields', '-e', 'frame.number').split()
            self.assertEqual(selected, [str(owner[name])], name)

    def check_sigrok(self, profiles, decoders, rng):
        chosen = sorted(rng.sample(range(len(profiles.frames)), min(25, len(profiles.frames))))
        vcd = os.path.join(profiles.folder, 'line.vcd')
        result = run([TOOL, 'line-vcd', '-o', vcd, '-'],
                     input=''.join(hex_text(profiles.frames[i]) + '\n' for i in chosen).encode())
        self.assertEqual(result.returncode, 0, result.stderr)
        result = run(['sigrok-cli', '-i', vcd, '-P', 'uart:rx=rx:baudrate=4800:parity=odd,brennic',
                      '-A', 'brennic=frame:param'], env=dict(os.environ, SIGROKDECODE_DIR=decoders))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b'Traceback', result.stderr)
        lines = result.stdout.decode('utf-8').splitlines()
        for line in lines:
            self.assertTrue(line.startswith('brennic-1: ') and not CONTROL.search(line), repr(line))
        # Each frame: an annotation a field, then the summary, which starts
        # with the message name on one line.
        expected = iter(chosen)
        current = next(expected, None)
        params = 0
        for line in lines:
            annotation = line[len('brennic-1: '):]
            self.assertIsNotNone(current, 'an annotation after the last frame: ' + annotation)
            model = profiles.messages[current][1]
            name = one_line(read_back(model['name'])) or 'msg %02X' % model['id']
            if annotation.startswith('%s  %06X -> FFFFFE' % (name, current)):
                self.assertEqual(params, model['fields'], annotation)
                params = 0
                current = next(expected, None)
            else:
                params += 1
        self.assertIsNone(current, 'the frames from %r on have no summary' % current)


if __name__ == '__main__':
    unittest.main()
