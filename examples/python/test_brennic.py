"""Drives the Python module against the bus simulator.

Run from the folder holding Profiles/ (the build's bin folder):
    BRENNIC_LIBRARY=../lib/libbrennic.so BRENNIC_SIM=./brennic-sim python3 test_brennic.py
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import brennic  # noqa: E402

SIM = os.environ.get("BRENNIC_SIM", "./brennic-sim")
PROFILES = os.path.join(os.path.dirname(os.path.abspath(SIM)), "Profiles")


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
        reply = self.bus.send_frame_xml('<message msg="40" sourceaddress="000001" destinationaddress="000002"/>',
                                        raw=True)
        self.assertEqual(reply, '<?xml version="1.0" encoding="UTF-8"?>\n<message />')
        self.assertEqual(self.bus.last_raw_frame_sent(), "BF F4 FF FE FF FF FD FF FF 08 A9 ")

    def test_failures_raise_with_the_library_reason(self):
        cases = [
            ("malformed message", '<message msg="40">\n<field></message>', True,
             "the message is not well-formed XML (line 2, column 10: mismatched tag)"),
            ("missing reply", '<message msg="42" ack="1" destinationaddress="ABCDEF"/>', True,
             "no valid reply came within 400 ms"),
            ("closed port", '<message msg="42" ack="1" destinationaddress="1A2B3C"/>', False, "no port is open"),
        ]
        for name, message, port_open, reason in cases:
            with self.subTest(name):
                if not port_open:
                    self.bus.close()
                with self.assertRaises(brennic.BrennicError) as raised:
                    self.bus.send_frame_xml(message)
                self.assertIn(reason, str(raised.exception))
                self.assertEqual(self.bus.last_error()[:len(reason)], reason)
                # The raw text stays available.
                self.assertTrue(self.bus.send_frame_xml(message, raw=True).endswith("<message />"))
        with self.assertRaises(brennic.BrennicError) as raised:
            self.bus.read_frame_xml("RS485_Pallmera30_R0.0.xml")
        self.assertEqual(str(raised.exception), "no port is open")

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

    def test_application_reply_is_decoded_from_any_folder_with_named_profiles(self):
        # The interpreter's folder holds no profiles: the folder is named.
        self.bus.set_profiles_folder(PROFILES)
        previous = os.getcwd()
        with tempfile.TemporaryDirectory() as elsewhere:
            os.chdir(elsewhere)
            try:
                text = self.bus.send_frame_xml(
                    '<message msg="80" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>')
            finally:
                os.chdir(previous)
                self.bus.set_profiles_folder(None)
        reply = ET.fromstring(text.encode("latin-1"))
        self.assertEqual(reply.get("name"), "POST_MOTOR_STATUS")
        self.assertTrue(len(reply) > 0, text)

    def test_a_profiles_folder_that_is_none_is_refused(self):
        with self.assertRaises(ValueError):
            brennic.Brennic(profiles=os.path.join(PROFILES, "no-such-folder"))

    def test_echo_result_and_raw_frames(self):
        self.assertEqual(self.bus.send_frame_xml_only('<message msg="4D" destinationaddress="1A2B3C"/>'),
                         brennic.SENT)
        self.assertEqual(self.bus.send_frame(0x40, 11, 0, 1, 0, 0, 0xFFFFFE, 0xFFFFFF), brennic.SENT)
        frame = self.bus.read_frame_raw()
        self.assertIsNotNone(frame)
        self.assertEqual(frame[0], 0x60)
        self.assertEqual(self.bus.last_raw_frame_read()[:3], "9F ")


class FindingTheLibrary(unittest.TestCase):
    def test_module_uses_the_library_it_sits_beside(self):
        library = os.environ.get("BRENNIC_LIBRARY")
        if not library:
            self.skipTest("BRENNIC_LIBRARY names no built library")
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(brennic.__file__, folder)
            os.symlink(os.path.abspath(library), os.path.join(folder, "libbrennic.so"))
            environment = {k: v for k, v in os.environ.items() if k != "BRENNIC_LIBRARY"}
            script = "import brennic; b = brennic.Brennic(); print(b.library_path); print(b.last_raw_frame_sent())"
            done = subprocess.run([sys.executable, "-c", script], cwd=folder, env=environment,
                                  capture_output=True, text=True, timeout=30)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout.splitlines()[0], os.path.join(folder, "libbrennic.so"))


if __name__ == "__main__":
    unittest.main()
