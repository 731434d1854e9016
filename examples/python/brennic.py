"""Python access to the Brennic bus library through ctypes.

    import brennic
    bus = brennic.Brennic()                   # finds libbrennic.so
    # or brennic.Brennic(profiles="/path/to/Profiles") to choose the profiles
    bus.open("/dev/ttyUSB0")                  # or "TEST" for the virtual bus
    print(bus.send_frame_xml('<message msg="42" ack="1" destinationaddress="1A2B3C"/>'))
    print(bus.last_raw_frame_sent())
    print(bus.node_list())
    bus.close()

The library is looked for in this order: the path given to Brennic(), the
BRENNIC_LIBRARY environment variable, beside this file, then the installed
one. Profiles: the library's own lookup (Profiles in the working directory,
then the installed sample profiles) unless Brennic(profiles=...) names a
folder.

Every text the library returns lives in one buffer that the next call
overwrites; these wrappers copy it into a Python string at once.

send_frame_xml and read_frame_xml raise BrennicError, carrying the
library's last error text, where the library answers with its default text
(a message that does not parse, no open port, no valid reply); with
raw=True they return the library's text as it is.
"""

import ctypes
import ctypes.util
import os

__all__ = ["Brennic", "BrennicError", "SENT", "ECHO_DIFFERS", "NO_ECHO"]

SENT, ECHO_DIFFERS, NO_ECHO = 0, 1, 2

# What the library answers when a call gave no message.
DEFAULT_MESSAGE_TEXT = '<?xml version="1.0" encoding="UTF-8"?>\n<message />'


class BrennicError(Exception):
    """A library call failed; the text is the library's last error text."""

_TEXT_EXPORTS = (
    ("BRENNIC_SendFrameXml", [ctypes.c_char_p]),
    ("BRENNIC_ReadFrameXmlOnlyA", [ctypes.c_char_p, ctypes.c_char_p]),
    ("BRENNIC_GetLastRawFrameSent", []),
    ("BRENNIC_GetLastRawFrameRead", []),
    ("BRENNIC_GetListOfCommPorts", []),
    ("BRENNIC_GetXmlNodeList", []),
    ("BRENNIC_GetProfile", [ctypes.c_char_p]),
    ("BRENNIC_GetLastErrorText", []),
)

_INT_EXPORTS = (
    ("BRENNIC_SendFrameXmlOnly", [ctypes.c_char_p]),
    ("BRENNIC_SendFrame", [ctypes.c_int] * 8 + [ctypes.c_void_p]),
    ("BRENNIC_SendBundle", [ctypes.c_void_p, ctypes.c_ubyte]),
    ("BRENNIC_Open", [ctypes.c_char_p]),
    ("BRENNIC_Close", []),
    ("BRENNIC_PurgeReceptionBuffer", []),
)


def _find_library():
    explicit = os.environ.get("BRENNIC_LIBRARY")
    if explicit:
        return explicit
    here = os.path.dirname(os.path.abspath(__file__))
    for name in ("libbrennic.so", "libbrennic.so.1"):
        beside = os.path.join(here, name)
        if os.path.exists(beside):
            return beside
    # The installed library, through the dynamic loader's own search.
    return ctypes.util.find_library("brennic") or "libbrennic.so.1"


def _text(data):
    return data.encode("latin-1") if isinstance(data, str) else data


class Brennic:
    """The library's exports as methods; texts are str (8-bit, latin-1)."""

    def __init__(self, path=None, profiles=None):
        """path: the library file (found when None); profiles: the folder
        of the profile files, for every lookup the library makes (raises
        ValueError when it is not a folder)."""
        self.library_path = path or _find_library()
        self._lib = ctypes.CDLL(self.library_path)
        for name, arguments in _TEXT_EXPORTS:
            function = getattr(self._lib, name)
            function.argtypes = arguments
            function.restype = ctypes.c_char_p
        for name, arguments in _INT_EXPORTS:
            function = getattr(self._lib, name)
            function.argtypes = arguments
            function.restype = ctypes.c_int
        self._lib.BRENNIC_ReadFrameRaw.argtypes = [ctypes.c_void_p]
        self._lib.BRENNIC_ReadFrameRaw.restype = ctypes.c_bool
        self._lib.BRENNIC_SetProfilesFolder.argtypes = [ctypes.c_char_p]
        self._lib.BRENNIC_SetProfilesFolder.restype = ctypes.c_int
        if profiles is not None:
            self.set_profiles_folder(profiles)

    def set_profiles_folder(self, folder):
        """Names the profiles folder (None returns to the library's lookup)."""
        encoded = None if folder is None else os.fsencode(folder)
        if self._lib.BRENNIC_SetProfilesFolder(encoded) != 1:
            raise ValueError("not a folder: %s" % folder)

    @staticmethod
    def _str(result):
        return result.decode("latin-1")

    def open(self, port):
        """True when the port opened (or "TEST", the virtual bus)."""
        return self._lib.BRENNIC_Open(_text(port)) == 1

    def close(self):
        return self._lib.BRENNIC_Close() == 1

    def purge(self):
        self._lib.BRENNIC_PurgeReceptionBuffer()

    def ports(self):
        return self._str(self._lib.BRENNIC_GetListOfCommPorts()).split(",")

    def _message_or_raise(self, result, raw):
        text = self._str(result)
        if not raw and text == DEFAULT_MESSAGE_TEXT:
            raise BrennicError(self.last_error() or "the library gave no message")
        return text

    def send_frame_xml(self, message_xml, raw=False):
        """Sends a message; returns the decoded reply. Raises BrennicError
        when the message does not parse, no port is open or no valid reply
        came; raw=True returns the library's default text instead."""
        return self._message_or_raise(self._lib.BRENNIC_SendFrameXml(_text(message_xml)), raw)

    def send_frame_xml_only(self, message_xml):
        """Sends a message; returns SENT, ECHO_DIFFERS or NO_ECHO."""
        return self._lib.BRENNIC_SendFrameXmlOnly(_text(message_xml))

    def send_frame(self, msg, length, ext, ack, destination_node_type, source_node_type, source_address,
                   destination_address, parameters=None):
        buffer = None
        if parameters is not None:
            buffer = ctypes.create_string_buffer(bytes(parameters).ljust(20, b"\0"), 20)
        return self._lib.BRENNIC_SendFrame(msg, length, ext, ack, destination_node_type, source_node_type,
                                           source_address, destination_address, buffer)

    def send_bundle(self, frame):
        data = bytes(frame)
        return self._lib.BRENNIC_SendBundle(ctypes.create_string_buffer(data, len(data)), len(data))

    def read_frame_raw(self):
        """The next frame in logical form (bytes), or None."""
        buffer = ctypes.create_string_buffer(31)
        if not self._lib.BRENNIC_ReadFrameRaw(buffer):
            return None
        return buffer.raw[: buffer.raw[1] & 0x1F]

    def read_frame_xml(self, application_profile, standard_profile="BrennicMessages_R0.7.xml", raw=False):
        """The next frame decoded; BrennicError (or with raw=True the default
        text) when no valid frame came."""
        return self._message_or_raise(
            self._lib.BRENNIC_ReadFrameXmlOnlyA(_text(application_profile), _text(standard_profile)), raw)

    def last_raw_frame_sent(self):
        return self._str(self._lib.BRENNIC_GetLastRawFrameSent())

    def last_raw_frame_read(self):
        return self._str(self._lib.BRENNIC_GetLastRawFrameRead())

    def node_list(self):
        return self._str(self._lib.BRENNIC_GetXmlNodeList())

    def profile(self, file_name):
        return self._str(self._lib.BRENNIC_GetProfile(_text(file_name)))

    def last_error(self):
        return self._str(self._lib.BRENNIC_GetLastErrorText())
