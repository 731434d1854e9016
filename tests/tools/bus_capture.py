"""Frames and captures written the way the monitor writes them, for tests
that feed the generated decoders and the replay with frames of their own."""
import struct

PCAP_LINK_USER0 = 147


def wire_frame(msg, source_type, parameters, source=0x000123, destination=0xFFFFFE):
    """A frame in wire form: every byte but the checksum inverted, the
    checksum the sum of the wire bytes before it."""
    addresses = source.to_bytes(3, 'little') + destination.to_bytes(3, 'little')
    logical = bytes([msg, 11 + len(parameters), source_type << 4]) + addresses + bytes(parameters)
    wire = bytes(0xFF - b for b in logical)
    total = sum(wire) & 0xFFFF
    return wire + bytes([total >> 8, total & 0xFF])


def write_pcap(path, frames):
    """One record a frame, a second apart (each a silence of its own)."""
    with open(path, 'wb') as f:
        f.write(struct.pack('<IHHiIII', 0xA1B2C3D4, 2, 4, 0, 0, 65535, PCAP_LINK_USER0))
        for i, frame in enumerate(frames):
            f.write(struct.pack('<IIII', 1700000000 + i, 0, len(frame), len(frame)) + frame)


def hex_text(data):
    return ' '.join('%02X' % b for b in data)
