"""Writes N message XML texts, one a line, for the encode/decode comparison:
a mix of standard and application messages of the sample profiles, with
every field kind."""

import random
import sys

TEMPLATES = [
    '<message msg="40" ack="0" sourceaddress="FFFFFE" destinationaddress="FFFFFF"/>',
    '<message msg="41" ack="1" sourceaddress="FFFFFE" destinationaddress="{a}" destinationnodetype="2">'
    '<field name="Node label" type="string" size="16" value="{label}"/></message>',
    '<message msg="48" ack="{ack}" sourceaddress="FFFFFE" destinationaddress="{a}"><field type="8-bits" value="{b}"/>'
    '<field type="16-bits" value="{w}"/><field type="24-bits" value="{t}"/><field type="32-bits" value="{d}"/>'
    '<field type="8-bits" value="1"/><field type="8-bits" value="{b}"/></message>',
    '<message msg="4B" sourceaddress="FFFFFE" destinationaddress="{a}"><field type="32-bits" value="{d}"/>'
    '<field type="16-bits" value="{w}"/><field type="24-bits" value="{t}"/><field type="char" value="{c}"/>'
    '<field type="8-bits" value="{b}"/></message>',
    '<message msg="04" ack="1" sourceaddress="FFFFFE" destinationaddress="{a}" sourcenodetype="2">'
    '<field type="8-bits" value="{b}"/></message>',
    '<message msg="80" sourceaddress="FFFFFE" destinationaddress="{a}">' +
    "".join('<field type="8-bits" value="{b}"/>' for _ in range(8)) + "</message>",
]


def main():
    count = int(sys.argv[1])
    random.seed(4800)
    out = sys.stdout
    for i in range(count):
        template = TEMPLATES[i % len(TEMPLATES)]
        out.write(template.format(
            a="%06X" % random.randrange(1 << 24), ack=random.randrange(2), b="%02X" % random.randrange(256),
            w="%04X" % random.randrange(1 << 16), t="%06X" % random.randrange(1 << 24),
            d="%08X" % random.randrange(1 << 32), c=random.choice("ABCDEF"),
            label=random.choice(["Kitchen", "Living room", "Bed &amp; breakfast", "Office 2"])) + "\n")


if __name__ == "__main__":
    main()
