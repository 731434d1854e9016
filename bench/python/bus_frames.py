"""Encodes and decodes bus frames with the Python 3 standard library only,
from the frame rules, as a script someone would write instead of using the
brennic tool. Used to compare speed and output with `brennic encode` and
`brennic decode`.

    python3 bus_frames.py encode < messages.txt > frames.txt    (one message XML a line)
    python3 bus_frames.py decode PROFILES_DIR < frames.txt       (one wire frame a line)
"""

import os
import sys
import xml.etree.ElementTree as ET

NODE_TYPE_PROFILES = {2: "RS485_Pallmera30_R0.0.xml", 4: "RS485_4VONDRA_INTERFACE_R0.3.xml",
                      5: "RS485_QUORRA_TRANSMITTER_R0.3.xml"}
HEADER = ("ack", "ext", "len", "sourcenodetype", "destinationnodetype", "sourceaddress", "destinationaddress")
WIDTHS = {"8-bits": 1, "16-bits": 2, "24-bits": 3, "32-bits": 4}


def read_unsigned(text, base):
    """(value, is_number) with the rules of a 32-bit C strtoul."""
    i, n = 0, len(text)
    while i < n and text[i] in " \t\n\v\f\r":
        i += 1
    negative = False
    if i < n and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    digits = "0123456789abcdef"[:base]
    if base == 16 and text[i:i + 2].lower() == "0x" and i + 2 < n and text[i + 2].lower() in digits:
        i += 2
    start, value = i, 0
    while i < n and text[i].lower() in digits:
        value = value * base + int(text[i], base)
        i += 1
    overflow = value > 0xFFFFFFFF
    if overflow:
        value = 0xFFFFFFFF
    elif negative:
        value = (-value) & 0xFFFFFFFF
    return value, i > start and i == n and not overflow


def char_byte(c):
    code = ord(c)
    return code if code <= 0xFF else ord("?")


def encode(message):
    frame = bytearray(31)
    root = ET.fromstring(message)
    if root.tag != "message":
        return None
    get = lambda name: root.get(name, "0")
    msg, ok = read_unsigned(get("msg"), 16)
    frame[0] = msg & 0xFF if ok else 0
    ack, ok = read_unsigned(get("ack"), 10)
    ext, ok_ext = read_unsigned(get("ext"), 10)
    frame[1] = ((ack & 1) if ok else 1) << 7 | ((ext % 4) if ok_ext else 0) << 5
    source, ok_s = read_unsigned(get("sourcenodetype"), 16)
    destination, ok_d = read_unsigned(get("destinationnodetype"), 16)
    frame[2] = ((source % 16) if ok_s else 0) << 4 | ((destination % 16) if ok_d else 0)
    source_address, ok = read_unsigned(get("sourceaddress"), 16)
    source_address = source_address if ok else 0xFFFFFE
    destination_address, ok = read_unsigned(get("destinationaddress"), 16)
    destination_address = destination_address if ok else 0
    for i in range(3):
        frame[3 + i] = (source_address >> (8 * i)) & 0xFF
        frame[6 + i] = (destination_address >> (8 * i)) & 0xFF
    parameters = bytearray()
    for field in root:
        kind = field.get("type", "8-bits")
        if kind in WIDTHS:
            value = read_unsigned(field.get("value", "0"), 16)[0]
            parameters += bytes((value >> (8 * i)) & 0xFF for i in range(WIDTHS[kind]))
        elif kind == "char":
            text = field.get("value", "?")
            parameters.append(char_byte(text[0]) if text else 0)
        elif kind == "string":
            parameters += bytes(char_byte(c) for c in field.get("value", "")[:20])
    parameters = parameters[:20]
    length = 11 + len(parameters)
    frame[1] |= length
    frame[9:9 + len(parameters)] = parameters
    checksum = sum((~b) & 0xFF for b in frame[:length - 2]) & 0xFFFF
    frame[length - 2], frame[length - 1] = checksum >> 8, checksum & 0xFF
    wire = bytes((~b) & 0xFF for b in frame[:length - 2]) + bytes(frame[length - 2:length])
    return "".join("%02X " % b for b in wire)


ESCAPES = {'"': "&quot;", "&": "&amp;", "<": "&lt;", ">": "&gt;", "\t": "&#x9;", "\n": "&#xA;", "\r": "&#xD;"}


def escape(text):
    return "".join(ESCAPES.get(c, c if ord(c) <= 0xFF else "?") for c in text)


def write_element(out, element, depth):
    out.append("<" + element.tag)
    for name, value in element.attrib.items():
        out.append(' %s="%s"' % (name, escape(value)))
    if len(element) == 0:
        out.append("/>")
        return
    out.append(">")
    for child in element:
        out.append("\n" + " " * (depth + 1))
        write_element(out, child, depth + 1)
    out.append("\n" + " " * depth + "</%s>" % element.tag)


class Profiles:
    def __init__(self, folder):
        self.folder = folder
        self.messages = {}

    def definition(self, file_name, msg_id):
        if file_name not in self.messages:
            found = {}
            try:
                for element in ET.parse(os.path.join(self.folder, file_name)).iter("message"):
                    found[read_unsigned(element.get("msg", "0"), 16)[0] & 0xFF] = element
            except (OSError, ET.ParseError):
                pass
            self.messages[file_name] = found
        return self.messages[file_name].get(msg_id)


def field_value(kind, size, area, offset):
    """(value or None, new offset) for a field starting at offset."""
    def fits(width):
        return offset <= len(area) and len(area) - offset >= width

    def text(data):
        return "".join(chr(b) if b >= 0x20 or b in (9, 10, 13) else "?" for b in data if b != 0)

    if kind in WIDTHS:
        width = WIDTHS[kind]
        value = "".join("%02X" % b for b in reversed(area[offset:offset + width])) if fits(width) else None
        return value, offset + width
    if kind == "char":
        return (text(area[offset:offset + 1]) if fits(1) else None), offset + 1
    if kind == "string":
        count = read_unsigned(size if size is not None else "20", 10)[0]
        return text(area[offset:offset + count] if offset <= len(area) else b""), offset + count
    return None, offset


def decode(line, profiles):
    wire = bytes.fromhex(line)
    length = (~wire[1]) & 0x1F
    if length < 11 or len(wire) != length or sum(wire[:length - 2]) & 0xFFFF != wire[-2] << 8 | wire[-1]:
        return None
    frame = bytes((~b) & 0xFF for b in wire[:length - 2]) + wire[length - 2:]
    standard = 0x40 <= frame[0] <= 0x7F
    file_name = "BrennicMessages_R0.7.xml" if standard else NODE_TYPE_PROFILES.get(frame[2] >> 4, "UNKNOWN_NODE.xml")
    definition = profiles.definition(file_name, frame[0])
    header = ["%X" % (frame[1] >> 7), "%X" % ((frame[1] >> 5) & 3), "%02X" % (frame[1] & 0x1F),
              "%X" % (frame[2] >> 4), "%X" % (frame[2] & 0xF),
              "%02X%02X%02X" % (frame[5], frame[4], frame[3]), "%02X%02X%02X" % (frame[8], frame[7], frame[6])]
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<message']
    attributes = dict(definition.attrib) if definition is not None else {}
    for name, value in attributes.items():
        out.append(' %s="%s"' % (name, escape(header[HEADER.index(name)] if name in HEADER else value)))
    if "msg" not in attributes:
        out.append(' msg="%02X"' % frame[0])
    for i, name in enumerate(HEADER):
        if name not in attributes:
            out.append(' %s="%s"' % (name, header[i]))
    if definition is None or len(definition) == 0:
        out.append("/>\n")
        return "".join(out)
    out.append(">")
    area, offset = frame[9:length - 2], 0
    for field in definition:
        value, offset = field_value(field.get("type", "8-bits"), field.get("size"), area, offset)
        copy = ET.Element(field.tag, dict(field.attrib))
        copy.extend(list(field))
        if value is not None:
            copy.set("value", value)
        out.append("\n ")
        write_element(out, copy, 1)
    out.append("\n</message>\n")
    return "".join(out)


def main():
    mode = sys.argv[1]
    out = sys.stdout
    if mode == "encode":
        for line in sys.stdin:
            if line.strip():
                out.write(encode(line) + "\n")
    else:
        profiles = Profiles(sys.argv[2])
        for line in sys.stdin:
            if line.strip():
                out.write(decode(line, profiles).rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
