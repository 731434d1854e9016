"""Brennic Console as a script starts it: on the simulator's tap with
--capture while another program works the bus, then closed with SIGTERM.
Its capture must hold the same records, byte for byte and in order, as the
monitor's capture of the same session, and read in tshark with the
generated dissector.

Environment: BRENNIC_TOOL, BRENNIC_SIM, BRENNIC_CONSOLE; DISPLAY for the window.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'tools'))
from bus_capture import stop  # noqa: E402

TOOL = os.environ['BRENNIC_TOOL']
SIM = os.environ['BRENNIC_SIM']
CONSOLE = os.environ['BRENNIC_CONSOLE']


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def records(capture):
    """The records of a capture as the monitor replays them, without times."""
    result = run([TOOL, 'monitor', '--read', capture])
    assert result.returncode == 0, result.stderr
    return [line.split('  ', 1)[1] for line in result.stdout.splitlines()], result.stderr


class ConsoleCapture(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()

    def session(self, listener):
        """The simulator with corrupt replies and a tap; listener(tap) starts the
        program that records; `brennic nodes` then works the bus."""
        simulator = subprocess.Popen([SIM, '--corrupt-replies', '--tap'], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        process = None
        try:
            device, tap = simulator.stdout.readline().strip(), simulator.stdout.readline().strip()
            if not tap.startswith('/dev/'):
                self.fail(simulator.stderr.read())
            process = listener(tap)
            time.sleep(0.3)
            run([TOOL, 'nodes', '--port', device])
            run([TOOL, 'send', '--port', device, '-'],
                input='<message msg="70" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>')
            time.sleep(0.5)
            process.send_signal(signal.SIGTERM)
            process.wait(timeout=20)
            return process
        finally:
            stop(process)
            stop(simulator)

    def test_the_console_records_what_the_monitor_records(self):
        monitored = os.path.join(self.work, 'monitor.pcap')
        consoled = os.path.join(self.work, 'console.pcap')

        def monitor(tap):
            process = subprocess.Popen([TOOL, 'monitor', '--port', tap, '--pcap', monitored],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            self.assertIn('listening on', process.stderr.readline())
            return process

        def console(tap):
            process = subprocess.Popen([CONSOLE, '--port', tap, '--capture', consoled],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            said = process.stderr.readline()
            self.assertIn('connected to ' + tap, said)
            return process

        self.session(monitor)
        ended = self.session(console)
        self.assertEqual(ended.returncode, 0, ended.stderr.read() if ended.stderr else '')
        expected, expected_summary = records(monitored)
        got, got_summary = records(consoled)
        self.assertGreater(len(expected), 8, expected)
        self.assertEqual(got, expected)
        self.assertEqual(got_summary, expected_summary)
        self.assertIn('bad checksum', got_summary)

        # The capture in Wireshark's own reader, with the generated dissector.
        lua = os.path.join(self.work, 'brennic.lua')
        self.assertEqual(run([TOOL, 'dissector', '-o', lua]).returncode, 0)
        shown = run(['tshark', '-X', 'lua_script:' + lua, '-r', consoled, '-Y', 'brennic'])
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertEqual(len(shown.stdout.splitlines()), len(got))
        bad = run(['tshark', '-X', 'lua_script:' + lua, '-r', consoled, '-Y', 'brennic.checksum.bad'])
        self.assertEqual(len(bad.stdout.splitlines()), sum('bad checksum' in line for line in got))

    def test_an_existing_capture_is_kept_without_force(self):
        kept = os.path.join(self.work, 'kept.pcap')
        with open(kept, 'wb') as f:
            f.write(b'precious')
        process = subprocess.Popen([CONSOLE, '--capture', kept], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        time.sleep(2)
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=20)
        with open(kept, 'rb') as f:
            self.assertEqual(f.read(), b'precious')
        self.assertNotEqual(process.returncode, 0)


if __name__ == '__main__':
    unittest.main()
