"""Drives the Python module against the bus simulator.

Run from the folder holding Profiles/ (the build's bin folder):
    BRENNIC_LIBRARY=../lib/libbrennic.so BRENNIC_SIM=./brennic-sim python3 test_brennic.py
"""

import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import brennic  # noqa: E402

SIM = os.environ.get("BRENNIC_SIM", "./brennic-sim")


class AgainstTheSimulator(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = subprocess.Popen([SIM, "--fast"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        cls.device = cls.sim.stdout.readline().strip()
        cls.bus = brennic.Brennic()

    @classmethod
    def tearDownClass(cls):
        cls.sim.terminate()
        cls.sim.wait(timeout=10)

    def setUp(self):
        self.assertTrue(self.bus.open(self.device), self.bus.last_error())

    def tearDown(self):
        self.bus.close()

    def test_frames_without_a_port_round_trip(self):
        self.bus.close()
        reply = self.bus.send_frame_xml('<message msg="40" sourceaddress="000001" destinationaddress="000002"/>')
        self.assertEqual(reply, '<?xml version="1.0" encoding="UTF-8"?>\n<message />')
        self.assertEqual(self.bus.last_raw_frame_sent(), "BF F4 FF FE FF FF FD FF FF 08 A9 ")

    def test_discovery_finds_the_sample_nodes(self):
        nodes = ET.fromstring(self.bus.node_list().encode("latin-1"))
        addresses = [node.get("address") for node in nodes]
        self.assertEqual(addresses, ["1A2B3C", "1A2B3D", "04C0DE", "5F00A1"])
        self.assertEqual(nodes[0].get("swversion"), "0012345A05")

    def test_reply_is_decoded(self):
        reply = ET.fromstring(self.bus.send_frame_xml(
            '<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>').encode("latin-1"))
        self.assertEqual(reply.get("name"), "POST_NODE_LABEL")
        self.assertEqual(reply.get("sourceaddress"), "1A2B3C")

    def test_echo_result_and_raw_frames(self):
        self.assertEqual(self.bus.send_frame_xml_only('<message msg="4D" destinationaddress="1A2B3C"/>'),
                         brennic.SENT)
        self.assertEqual(self.bus.send_frame(0x40, 11, 0, 1, 0, 0, 0xFFFFFE, 0xFFFFFF), brennic.SENT)
        frame = self.bus.read_frame_raw()
        self.assertIsNotNone(frame)
        self.assertEqual(frame[0], 0x60)
        self.assertEqual(self.bus.last_raw_frame_read()[:3], "9F ")


if __name__ == "__main__":
    unittest.main()
