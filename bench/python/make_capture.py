"""Writes a capture of N frames (pcap, link type USER0, one frame a record,
25 ms apart) to standard output: the five frames that codec_bench's
BM_DecodeWithCachedProfiles decodes, in turn, so that `brennic monitor
--read` and the benchmark decode the same messages."""

import struct
import sys

# Logical frames without their checksum (bench/codec_bench.cpp, CaptureFrames).
FRAMES = [
    [0x60, 0x0B, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF],
    [0x71, 0x10, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 0x39, 0x30, 0x00, 0x41, 0x05],
    [0x61, 0x12, 0x40, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF] + list(b"Kitchen"),
    [0x90, 0x0D, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 0x05, 0x2A],
    [0x80, 0x13, 0x00, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8],
]


def wire_form(logical):
    """Every byte but the checksum inverted; the checksum is the sum of the
    inverted bytes, most significant byte first."""
    body = bytes((~b) & 0xFF for b in logical)
    total = sum(body) & 0xFFFF
    return body + bytes([total >> 8, total & 0xFF])


def main():
    count = int(sys.argv[1])
    wires = [wire_form(frame) for frame in FRAMES]
    out = sys.stdout.buffer
    out.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 147))
    micros = 1_700_000_000 * 1_000_000
    records = []
    for i in range(count):
        wire = wires[i % len(wires)]
        records.append(struct.pack("<IIII", micros // 1_000_000, micros % 1_000_000, len(wire), len(wire)) + wire)
        micros += 25_000
        if len(records) == 10000:
            out.write(b"".join(records))
            records.clear()
    out.write(b"".join(records))


if __name__ == "__main__":
    main()
