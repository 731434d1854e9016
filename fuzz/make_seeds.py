#!/usr/bin/env python3
"""Writes the large and deep seeds of the fuzz targets (too big to keep in
the repository) into CORPUS/TARGET/ for each target.
usage: make_seeds.py CORPUS"""
import os
import random
import sys

LIMIT = 1 << 20  # the targets' -max_len


def frame(msg, params=b"", ack=0):
    """A logical frame record of 31 bytes (what the decoder targets read first)."""
    length = 11 + len(params)
    body = bytes([msg, (ack << 7) | length, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF]) + params
    wire_sum = sum((~b) & 0xFF for b in body)
    return (body + bytes([wire_sum >> 8, wire_sum & 0xFF])).ljust(31, b"\0")


def nested(depth, closed):
    text = '<message msg="40">' + "<a>" * depth
    return text + ("</a>" * depth + "</message>" if closed else "")


def message_seeds():
    fields = "".join('<field type="8-bits" value="%02X"/>' % (i & 0xFF) for i in range(20000))
    attributes = "".join(' a%d="%d"' % (i, i) for i in range(50000))
    return {
        "deep_unclosed.xml": nested(150000, False),
        "deep_closed.xml": nested(120000, True),
        "deep_truncated.xml": nested(200000, True)[:700000],
        "deep_garbage_after.xml": nested(100000, False) + "\xff\xfe</b>&junk;",
        "huge_attribute.xml": '<message msg="40" x="' + "a" * 900000 + '"/>',
        "huge_text.xml": '<message msg="40">' + "a" * 900000 + "</message>",
        "many_lines.xml": '<message msg="40">' + "x\n" * 400000 + "</message>",
        "many_attributes.xml": '<message msg="40"' + attributes + "/>",
        "many_fields.xml": '<message msg="61">' + fields + "</message>",
        "latin1_value.xml": '<message msg="61"><field type="string" size="16" value="K\xfcche \xc3\xbc"/></message>',
    }


def profile(messages):
    groups = []
    for g in range(0, len(messages), 50):
        groups.append("<group%d>%s</group%d>" % (g, "".join(messages[g:g + 50]), g))
    return '<?xml version="1.0" encoding="UTF-8"?>\n<profile application="A" node_type="2">' + "".join(groups) + "</profile>"


def profile_seeds():
    label = bytes([0x4B, 0xFC, 0x63, 0x68, 0x65, 0xC3, 0xBC, 0x80, 0xE2, 0x82, 0x01, 0x7F, 0xFF, 0x41, 0xED, 0xA0])
    messages = ['<message msg="%02X" name="M\xe9ssage &amp; %d"><field type="string" size="16"/>'
                '<field type="16-bits"/><!-- note --></message>' % (i & 0xFF, i) for i in range(6000)]
    big = profile(messages)
    deep = "<profile>" + "<g>" * 150000
    text_heavy = '<profile><message msg="61"><field type="string" size="16"/>' + "t" * 800000 + "</message></profile>"
    return {
        "big_profile": frame(0x61, label) + big.encode("utf-8"),
        "deep_profile": frame(0x61, label) + deep.encode(),
        "text_in_definition": frame(0x61, label) + text_heavy.encode(),
        "invalid_utf8_label": frame(0x61, label) + profile(messages[0x61:0x62]).encode("utf-8"),
    }


def line_seeds():
    rng = random.Random(14)
    announcement = bytes.fromhex("9FF4DFC3D4E5010000 04EF".replace(" ", ""))
    stream = bytearray(b"\x01\x00")
    while len(stream) < LIMIT - 64:
        stream += bytes([40]) + (announcement * 4)[:40] + bytes([rng.randrange(256)])
        stream += bytes([rng.randrange(1, 41)]) + bytes(rng.randrange(256) for _ in range(40)) + b"\x00"
    return {"long_stream": bytes(stream)}


def main():
    corpus = sys.argv[1]
    targets = {
        "message_xml": message_seeds(),
        "decoder": profile_seeds(),
        "xml_exports": {**profile_seeds(), **{k: frame(0x40) + v.encode("latin-1") for k, v in message_seeds().items()}},
        "line_bytes": line_seeds(),
    }
    for target, seeds in targets.items():
        folder = os.path.join(corpus, target)
        os.makedirs(folder, exist_ok=True)
        for name, content in seeds.items():
            data = content.encode("latin-1") if isinstance(content, str) else content
            with open(os.path.join(folder, "seed_" + name), "wb") as out:
                out.write(data[:LIMIT])


if __name__ == "__main__":
    main()
