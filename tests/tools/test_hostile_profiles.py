"""Profiles that try to break the tools: colliding and empty names, control
characters and texts beyond ASCII in names and values, files that cannot be
read. The generated dissector and decoder run in the real tshark and
sigrok-cli; the monitor's lines are read as bytes.

Environment: BRENNIC_TOOL (the brennic program).
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from bus_capture import hex_text, wire_frame, write_pcap

TOOL = os.environ['BRENNIC_TOOL']
STANDARD_FILE = 'BrennicMessages_R0.7.xml'
APPLICATION_FILE = 'RS485_Pallmera30_R0.0.xml'  # node type 2


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=120, **kwargs)


def tool(*args, **kwargs):
    result = run([TOOL] + list(args), **kwargs)
    assert result.returncode == 0, (args, result.stderr)
    return result


def tshark(lua, capture, *args):
    result = run(['tshark', '-X', 'lua_script:' + lua, '-r', capture] + list(args))
    assert result.returncode == 0, result
    assert b'Lua: Error' not in result.stderr, result.stderr
    return result.stdout.decode('utf-8')


def sigrok_annotations(decoders, frames, folder):
    vcd = os.path.join(folder, 'line.vcd')
    tool('line-vcd', '-o', vcd, input=''.join(hex_text(f) + '\n' for f in frames).encode())
    result = run(['sigrok-cli', '-i', vcd, '-P', 'uart:rx=rx:baudrate=4800:parity=odd,brennic', '-A', 'brennic'],
                 env=dict(os.environ, SIGROKDECODE_DIR=decoders))
    assert result.returncode == 0 and b'Traceback' not in result.stderr, result.stderr
    return result.stdout.decode('utf-8').splitlines()


class HostileNames(unittest.TestCase):
    # foo_42 at 40, then foo at 41 and 42: the second foo once took foo_42
    # too, with another type, and tshark crashed on a filter of it.
    STANDARD = ('<standard>'
                '<message msg="40" name="foo_42"><f name="x" type="8-bits"/></message>'
                '<message msg="41" name="foo"><f name="x" type="8-bits"/></message>'
                '<message msg="42" name="foo"><f name="x" type="char"/></message>'
                '<message msg="43" name="Two&#10;lines"><f name="" type="8-bits"/><f name="" type="8-bits"/>'
                '<f name="Text&#13;" type="string" size="3"/></message>'
                '<message msg="44" name="Caf&#xE9;"><f name="N&#xE9;" type="string" size="2"/></message>'
                '</standard>')
    FRAMES = [wire_frame(0x40, 0, b'A'), wire_frame(0x41, 0, b'A'), wire_frame(0x42, 0, b'A'),
              wire_frame(0x43, 0, bytes([1, 2, 0x61, 0x0A, 0x85])), wire_frame(0x44, 0, bytes([0xE9, 0x41]))]

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-hostile-')
        cls.profiles = os.path.join(cls.dir, 'profiles')
        os.mkdir(cls.profiles)
        with open(os.path.join(cls.profiles, STANDARD_FILE), 'w') as f:
            f.write(cls.STANDARD)
        cls.capture = os.path.join(cls.dir, 'hostile.pcap')
        write_pcap(cls.capture, cls.FRAMES)
        cls.lua = os.path.join(cls.dir, 'brennic.lua')
        tool('dissector', '--profiles', cls.profiles, '-o', cls.lua)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_colliding_message_names_get_filters_of_their_own(self):
        selected = tshark(self.lua, self.capture, '-Y', 'brennic.std.foo_42.x == 65', '-T', 'fields', '-e', 'frame.number')
        self.assertEqual(selected.split(), ['1'])
        names = [line.split()[0] for line in tshark(self.lua, self.capture, '-T', 'fields', '-E', 'occurrence=f',
                                                    '-e', 'frame.number', '-e', 'brennic.std.foo_42.x',
                                                    '-e', 'brennic.std.foo.x', '-e', 'brennic.std.foo_2.x').splitlines()]
        self.assertEqual(names, ['1', '2', '3', '4', '5'])
        for expression, frame in (('brennic.std.foo.x == 65', '2'), ('brennic.std.foo_2.x == "A"', '3')):
            selected = tshark(self.lua, self.capture, '-Y', expression, '-T', 'fields', '-e', 'frame.number')
            self.assertEqual(selected.split(), [frame], expression)

    def test_unnamed_fields_load_labelled_with_their_filter_name(self):
        detail = tshark(self.lua, self.capture, '-Y', 'brennic.std.two_lines.field_2 == 2', '-V')
        self.assertIn('field: 1\n', detail)
        self.assertIn('field_2: 2\n', detail)
        self.assertEqual(detail.count('Message identifier: 0x43'), 1)

    def test_control_characters_never_split_a_line(self):
        lines = tool('monitor', '--read', self.capture, '--profiles', self.profiles).stdout.splitlines()
        self.assertEqual(len(lines), len(self.FRAMES))
        summary = 'Two\\x0Alines  000123 -> FFFFFE  =01  =02  Text\\x0D=a\\x0A\\x85'
        self.assertTrue(lines[3].decode('utf-8').endswith('  ' + summary), lines[3])
        info = tshark(self.lua, self.capture, '-T', 'fields', '-e', '_ws.col.Info').splitlines()
        self.assertEqual(info[3], summary)
        decoders = os.path.join(self.dir, 'decoders')
        tool('sigrok-decoder', '--profiles', self.profiles, decoders)
        annotations = sigrok_annotations(decoders, self.FRAMES, self.dir)
        self.assertIn('brennic-1: ' + summary, annotations)
        self.assertIn('brennic-1: Text\\x0D: a\\x0A\\x85', annotations)
        for line in annotations:
            self.assertTrue(line.startswith('brennic-1: ') and not re.search('[\x00-\x1f\x7f-\x9f]', line), line)

    def test_texts_beyond_ascii_reach_a_utf8_terminal_as_utf8(self):
        result = tool('monitor', '--read', self.capture, '--profiles', self.profiles,
                      env=dict(os.environ, LC_ALL='C.UTF-8'))
        last = result.stdout.splitlines()[-1].decode('utf-8')  # strict: Latin-1 bytes would fail here
        self.assertTrue(last.endswith('  Café  000123 -> FFFFFE  Né=éA'), last)


class UnreadableProfiles(unittest.TestCase):
    """A profile that is not well-formed or larger than the text limit is
    named in a warning by every tool that leaves it out; the generators,
    which need the standard profile, stop on it."""

    STANDARD = '<standard><message msg="40" name="PING"/></standard>'
    APPLICATION_FRAME = wire_frame(0x90, 2, b'\x01')
    STANDARD_FRAME = wire_frame(0x40, 0, b'')

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='brennic-unreadable-')
        self.profiles = os.path.join(self.dir, 'profiles')
        os.mkdir(self.profiles)
        self.capture = os.path.join(self.dir, 'frames.pcap')
        write_pcap(self.capture, [self.STANDARD_FRAME, self.APPLICATION_FRAME])

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def write(self, name, damage):
        path = os.path.join(self.profiles, name)
        if damage == 'malformed':
            with open(path, 'w') as f:
                f.write('<profile><message msg="90" name="MOVE"')
        elif damage == 'too large':
            with open(path, 'w') as f:
                f.write('<profile/>')
            os.truncate(path, 64 * 1024 * 1024 + 1)
        else:
            with open(path, 'w') as f:
                f.write(damage)
        return path

    def runs(self, *args):
        return {
            'decode': run([TOOL, 'decode', '--profiles', self.profiles] + list(args)),
            'monitor': run([TOOL, 'monitor', '--read', self.capture, '--profiles', self.profiles]),
            'dissector': run([TOOL, 'dissector', '--profiles', self.profiles, '-o', os.path.join(self.dir, 'd.lua')]),
            'sigrok-decoder': run([TOOL, 'sigrok-decoder', '--profiles', self.profiles, os.path.join(self.dir, 'dec')]),
        }

    def test_an_unreadable_application_profile_is_named_by_every_tool(self):
        self.write(STANDARD_FILE, self.STANDARD)
        for damage, reason in (('malformed', 'not well-formed XML'), ('too large', 'larger than 64 MiB')):
            path = self.write(APPLICATION_FILE, damage)
            for name, result in self.runs(hex_text(self.APPLICATION_FRAME)).items():
                stderr = result.stderr.decode()
                self.assertEqual(result.returncode, 0, (damage, name, stderr))
                self.assertIn('warning: cannot read the profile %s: %s' % (path, reason), stderr, (damage, name))
            # What the dissector was generated from still loads and decodes.
            self.assertIn('PING', tshark(os.path.join(self.dir, 'd.lua'), self.capture))

    def test_an_unreadable_standard_profile_stops_the_generators(self):
        path = self.write(STANDARD_FILE, 'malformed')
        self.write(APPLICATION_FILE, '<profile/>')
        results = self.runs(hex_text(self.STANDARD_FRAME))
        for name in ('dissector', 'sigrok-decoder'):
            self.assertEqual(results[name].returncode, 1, name)
            self.assertIn('cannot read the standard profile %s: not well-formed XML' % path,
                          results[name].stderr.decode(), name)
        for name in ('decode', 'monitor'):
            self.assertEqual(results[name].returncode, 0, name)
            self.assertIn('warning: cannot read the profile ' + path, results[name].stderr.decode(), name)
        self.assertFalse(os.path.exists(os.path.join(self.dir, 'd.lua')))


if __name__ == '__main__':
    unittest.main()
