"""The monitor's JSON as scripts read it: one object a line with a schema
version, numbers as numbers beside their text, choices with their option's
text, bit groups with their labels, read by jq and by Python's json.tool.

Environment: BRENNIC_TOOL (the brennic program).
"""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

from bus_capture import write_pcap

TOOL = os.environ['BRENNIC_TOOL']


def host_request(msg, destination_type, parameters):
    """A request from the host (FFFFFE, node type 0) to node 1A2B3C."""
    logical = bytes([msg, 11 + len(parameters), destination_type, 0xFE, 0xFF, 0xFF, 0x3C, 0x2B, 0x1A]) + bytes(parameters)
    wire = bytes(0xFF - b for b in logical)
    total = sum(wire) & 0xFFFF
    return wire + bytes([total >> 8, total & 0xFF])


class MonitorJson(unittest.TestCase):
    RECORDS = [
        b'\x41',
        host_request(0x01, 2, [0x01, 0x32]),  # CTRL_MOVE: Direction (choice) Down, Run time 50 (decimal)
        host_request(0x15, 2, [0x12]),  # SET_LOCAL_OPTIONS: bits 1 and 4
        host_request(0x01, 2, [0x07, 0x00]),  # a choice value no option names
        bytes([0x00, 0xFF, 0x37]),
    ]

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='brennic-json-')
        cls.capture = os.path.join(cls.dir, 'bus.pcap')
        write_pcap(cls.capture, cls.RECORDS)
        result = subprocess.run([TOOL, 'monitor', '--read', cls.capture, '--json'], capture_output=True, text=True)
        assert result.returncode == 0, result.stderr
        cls.text = result.stdout
        cls.objects = [json.loads(line) for line in result.stdout.splitlines()]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_every_record_has_the_schema_its_kind_and_times(self):
        self.assertEqual([o['frame'] for o in self.objects], ['probe', 'good', 'good', 'good', 'garbage'])
        for i, o in enumerate(self.objects):
            self.assertEqual(o['schema'], 2)
            self.assertEqual(o['time'], 1700000000 + i)
            self.assertGreaterEqual(o['last'], o['time'])

    def test_numbers_choices_and_bits(self):
        move, options, unknown = self.objects[1], self.objects[2], self.objects[3]
        self.assertEqual({k: move['message'][k] for k in ('msg', 'len', 'ack', 'sourcenodetype', 'destinationnodetype')},
                         {'msg': 1, 'len': 13, 'ack': 0, 'sourcenodetype': 0, 'destinationnodetype': 2})
        self.assertEqual(move['profile'], 'RS485_Pallmera30_R0.0.xml')
        direction, run_time = move['fields']
        self.assertEqual((direction['value'], direction['text'], direction['option']), (1, '01', 'Down'))
        self.assertEqual((run_time['value'], run_time['text']), (50, '50'))
        self.assertNotIn('option', run_time)
        self.assertIsNone(unknown['fields'][0]['option'])
        bits = options['fields'][0]['bits']
        self.assertEqual([b['label'] for b in bits if b['set']], ['Obstacle detection', 'Soft stop'])
        self.assertEqual(len(bits), 8)

    def test_jq_and_json_tool_read_it_a_line_at_a_time(self):
        jq = subprocess.run(['jq', '-r', 'select(.frame == "good") | .fields | map(.name + "=" + (.option // .text)) | join(", ")'],
                            input=self.text, capture_output=True, text=True)
        self.assertEqual(jq.returncode, 0, jq.stderr)
        self.assertEqual(jq.stdout.splitlines()[0], 'Direction=Down, Run time (100 ms)=50')
        tool = subprocess.run(['python3', '-m', 'json.tool', '--json-lines'], input=self.text, capture_output=True, text=True)
        self.assertEqual(tool.returncode, 0, tool.stderr)
        self.assertEqual(tool.stdout.count('"schema": 2'), len(self.RECORDS))


if __name__ == '__main__':
    unittest.main()
