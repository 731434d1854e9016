/*
 * Produces the text of the two files of a sigrok protocol decoder package. SigrokDecoderInit gives
 * the package's __init__.py. SigrokDecoderModule gives pd.py: it writes the profile catalog out as
 * Python literals and then appends the fixed decoder body held in kDecoderBody. FieldTuple and
 * KindName turn each CatalogField into the eight-element tuple that the body's field_text and
 * fields unpack by position, so the element order here and there must stay the same. Both files
 * begin with kSigrokGeneratedMark, which the command reads back later to decide whether a file may
 * be replaced.
 */
#include "sigrok_decoder.h"

#include "generated_text.h"

namespace brennic::cli {
namespace {

// The part that does not depend on the profiles: the line cut into records
// as `brennic monitor` cuts it (tools/brennic/line_framer.cpp), the
// decoder's choice of definition and its walk through the parameter area,
// as `brennic decode` does them.
const char kDecoderBody[] = R"PY(

def decoded_char(b):
    # As the decoder writes char and string values: nothing for 0, '?' for
    # a control character that XML cannot carry, Latin-1 otherwise.
    if b == 0:
        return ''
    if b < 0x20 and b not in (9, 10, 13):
        return '?'
    return chr(b)


def one_line(text):
    # As the monitor writes its lines: control characters (C0, DEL, C1) as
    # \xHH, so that an annotation never spans lines or drives a terminal.
    return ''.join('\\x%02X' % ord(c) if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F else c for c in text)


def number_text(value, width, hexadecimal):
    return '0x%0*X' % (width * 2, value) if hexadecimal else '%d' % value


def field_text(field, data):
    name, ftype, kind, width, hexadecimal, options, bits, decimal = field
    if kind in ('char', 'string'):
        return ''.join(decoded_char(b) for b in data)
    value = int.from_bytes(bytes(data), 'little')
    text = number_text(value, width, hexadecimal)
    if kind == 'choice':
        return '%s (%s)' % (options.get(value, 'unknown value'), text)
    if kind == 'bits':
        set_bits = [bits[b] if b < len(bits) else 'bit %d' % b for b in range(width * 8) if value >> b & 1]
        return '%s (%s)' % (text, ', '.join(set_bits) if set_bits else 'none set')
    return text


MIN_FRAME = 11
MAX_FRAME = 31
MAX_STRETCH = 4096
PROBE_BYTE = 0x41


def wire_length(byte1):
    return (~byte1) & 0x1F


def one_bit_away(carried, computed):
    # A frame damaged on the line usually differs from what it carries by
    # one flipped bit; bytes that only look like a frame differ at random.
    def power_of_two(v):
        return v != 0 and v & (v - 1) == 0
    return (power_of_two(carried ^ computed) or power_of_two((carried - computed) & 0xFFFF)
            or power_of_two((computed - carried) & 0xFFFF))


class Decoder(srd.Decoder):
    api_version = 3
    id = 'brennic'
    name = 'Brennic'
    longname = 'Brennic window-covering RS485 bus'
    desc = 'Frames of the window-covering RS485 bus, by message name and field.'
    license = 'unknown'
    inputs = ['uart']
    outputs = []
    tags = ['Embedded/industrial']
    options = (
        {'id': 'silence', 'desc': 'Silence that no frame spans (ms)', 'default': 10.0},
    )
    annotations = (
        ('frame', 'Frame'),
        ('header', 'Header field'),
        ('param', 'Parameter field'),
        ('checksum', 'Checksum'),
        ('bad-checksum', 'Bad checksum'),
        ('parity-error', 'Parity error'),
        ('garbage', 'Not a frame'),
        ('framing-error', 'Framing error'),
        ('probe', 'Adapter probe'),
        ('line-error', 'Line error'),
        ('break', 'Break'),
    )
    annotation_rows = (
        ('frames', 'Frames', (0,)),
        ('headers', 'Header', (1, 3)),
        ('params', 'Fields', (2,)),
        ('checksum-errors', 'Bad checksums', (4,)),
        ('parity-errors', 'Parity errors', (5,)),
        ('not-frames', 'Not frames', (6,)),
        ('framing-errors', 'Framing errors', (7,)),
        ('probes', 'Probes', (8,)),
        ('line-errors', 'Line errors', (9,)),
        ('breaks', 'Breaks', (10,)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.samplerate = None
        self.pending = []  # (byte, ss, es) not yet cut into records
        self.silences = []  # positions in pending that a silence precedes
        self.event = None  # (kind, [(byte, ss, es)]): line errors or breaks being gathered
        self.false_start = False

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def metadata(self, key, value):
        if key == srd.SRD_CONF_SAMPLERATE:
            self.samplerate = value

    def put_text(self, ss, es, cls, texts):
        self.put(ss, es, self.out_ann, [cls, [one_line(text) for text in texts]])

    def silence_samples(self):
        if not self.samplerate:
            return None
        return int(self.options['silence'] * self.samplerate / 1000)

    def decode(self, ss, es, data):
        ptype, rxtx, pdata = data
        if rxtx != 0:
            return
        if ptype == 'INVALID STARTBIT':
            # A pulse too short for a start bit: the UART reads no byte, and
            # the FRAME it reports next holds the last byte again.
            self.false_start = True
        elif ptype == 'FRAME' and self.false_start:
            self.false_start = False
        elif ptype == 'PARITY ERROR':
            self.put_text(ss, es, 5, ['Parity error', 'PE'])
        elif ptype == 'INVALID STOPBIT':
            self.put_text(ss, es, 7, ['Framing error: no stop bit', 'Framing error', 'FE'])
        elif ptype == 'FRAME' and not pdata[1]:
            self.line_event('error', pdata[0] & 0xFF, ss, es)
        elif ptype == 'BREAK':
            self.line_event('break', 0, ss, es)
        elif ptype == 'FRAME':
            self.end_line_event()
            silence = self.silence_samples()
            if self.pending and silence is not None and ss - self.pending[-1][2] > silence:
                self.silences.append(len(self.pending))
            self.pending.append((pdata[0] & 0xFF, ss, es))
            self.take_records()
        elif ptype == 'IDLE':
            silence = self.silence_samples()
            if self.pending and silence is not None and es - self.pending[-1][2] > silence:
                self.explain(len(self.pending))
            if self.event and silence is not None and es - self.event[1][-1][2] > silence:
                self.end_line_event()

    # As `brennic monitor` reads a port that marks line errors: a byte with
    # a parity or framing error, or a break, never joins a frame. What came
    # before it is cut into records now; errors (or breaks) in a row, with
    # no silence between them, are one record.
    def line_event(self, kind, byte, ss, es):
        if self.pending:
            self.explain(len(self.pending))
        event = self.event
        if kind == 'break' and event and event[0] == 'error' and event[1][-1][0] == 0 and event[1][-1][1] == ss:
            # The UART read the start of the break as a 00 without its stop
            # bit; the host reports the two as one break.
            event[1].pop()
            if not event[1]:
                self.event = event = None
        silence = self.silence_samples()
        if event and (event[0] != kind or len(event[1]) >= MAX_STRETCH
                      or (silence is not None and ss - event[1][-1][2] > silence)):
            self.end_line_event()
        if not self.event:
            self.event = (kind, [])
        self.event[1].append((byte, ss, es))

    def end_line_event(self):
        if not self.event:
            return
        kind, items = self.event
        self.event = None
        count = len(items)
        if kind == 'break':
            self.put_text(items[0][1], items[-1][2], 10,
                          ['Break: the line held low (%s)' % ('once' if count == 1 else '%d times' % count),
                           'Break', 'B'])
            return
        self.put_text(items[0][1], items[-1][2], 9,
                      ['Line error: %d byte(s) with a parity or framing error: %s'
                       % (count, ' '.join('%02X' % b for b, _, _ in items[:16])), 'Line error', 'LE'])

    # The rules of `brennic monitor`: a frame whose length byte and checksum
    # agree is a frame wherever it starts; what lies between two frames, or a
    # frame and a silence, is read as cheaply as it can be as frames with a
    # bad checksum and stretches no frame explains, each its own record.
    def take_records(self):
        start = self.good_frame_ending_here()
        if start is not None:
            length = len(self.pending) - start
            self.explain(start)
            self.frame(self.pending[:length])
            self.drop(length)
        while self.silences and len(self.pending) > self.silences[0] + MAX_FRAME - 1:
            self.explain(len(self.pending), self.silences[0])
        if len(self.pending) >= MAX_STRETCH + MAX_FRAME - 1:
            self.explain(MAX_STRETCH)

    def good_frame_ending_here(self):
        end = len(self.pending)
        for start in range(max(0, end - MAX_FRAME), end - MIN_FRAME + 1):
            if wire_length(self.pending[start + 1][0]) != end - start:
                continue
            wire = [b for b, _, _ in self.pending[start:end]]
            if wire[-2] << 8 | wire[-1] == sum(wire[:-2]) & 0xFFFF:
                return start
        return None

    def explain(self, end, stop_at=None):
        # Reports up to the first record boundary at or after stop_at.
        if stop_at is None:
            stop_at = end
        if end == 0:
            return
        bytes_ = [b for b, _, _ in self.pending[:end]]
        silence_after = [end] * end
        following = end
        marks = sorted(self.silences, reverse=True)
        for i in range(end - 1, -1, -1):
            while marks and marks[0] > i:
                following = min(following, marks.pop(0))
            silence_after[i] = following
        cost = [0] * (end + 1)
        taken = [0] * (end + 1)
        for i in range(end - 1, -1, -1):
            cost[i] = cost[i + 1] + 2
            if i + 1 >= end:
                continue
            length = wire_length(bytes_[i + 1])
            if length < MIN_FRAME or i + length > end:
                continue
            carried = bytes_[i + length - 2] << 8 | bytes_[i + length - 1]
            computed = sum(bytes_[i:i + length - 2]) & 0xFFFF
            near = one_bit_away(carried, computed)
            # Only a frame one bit away from its checksum spans a silence.
            if not near and i + length > silence_after[i]:
                continue
            if near:
                frame_cost = 1
            elif (i == 0 or silence_after[i - 1] == i) and (i + length == end or i + length == silence_after[i]):
                frame_cost = 2 * length - 1
            else:
                frame_cost = 2 * length + 1
            if frame_cost + cost[i + length] < cost[i]:
                cost[i] = frame_cost + cost[i + length]
                taken[i] = length
        stretch = 0
        i = 0
        while i < end and not (i >= stop_at and i == stretch):
            if taken[i]:
                self.stretch(stretch, i)
                self.frame(self.pending[i:i + taken[i]])
                i += taken[i]
                stretch = i
                continue
            if (i > stretch and i in self.silences) or i - stretch >= MAX_STRETCH:
                self.stretch(stretch, i)
                stretch = i
                if i >= stop_at:
                    break
            i += 1
        self.stretch(stretch, i)
        self.drop(i)

    def stretch(self, begin, end):
        if end <= begin:
            return
        items = self.pending[begin:end]
        if len(items) == 1 and items[0][0] == PROBE_BYTE:
            self.put_text(items[0][1], items[0][2], 8,
                          ['Probe: %02X (a sender checking that the adapter echoes)' % PROBE_BYTE, 'Probe', 'P'])
            return
        self.put_text(items[0][1], items[-1][2], 6,
                      ['Not a frame: %d byte(s): %s' % (len(items), ' '.join('%02X' % b for b, _, _ in items[:16])),
                       'Not a frame', 'NF'])

    def drop(self, count):
        del self.pending[:count]
        self.silences = [p - count for p in self.silences if p > count]

    def frame(self, items):
        length = len(items)
        wire = [b for b, _, _ in items]
        logical = [0xFF - b for b in wire[:-2]] + wire[-2:]
        start = lambda i: items[i][1]
        end = lambda i: items[i][2]
        ident = logical[0]
        source_type = logical[2] >> 4
        destination_type = logical[2] & 0xF
        # A request from the host (node type 0) is read with the receiver's
        # profile, as `brennic decode` and the monitor read it.
        receivers = not 0x40 <= ident <= 0x7F and source_type == 0 and destination_type != 0
        if 0x40 <= ident <= 0x7F:
            definition = PROFILES[0].get(ident)
        else:
            definition = PROFILES[PROFILE_OF_NODE_TYPE[destination_type if receivers else source_type]].get(ident)
        name = definition[0] if definition and definition[0] else 'msg %02X' % ident
        source = '%06X' % (logical[3] | logical[4] << 8 | logical[5] << 16)
        destination = '%06X' % (logical[6] | logical[7] << 8 | logical[8] << 16)

        self.put_text(start(0), end(0), 1, ['Message: %02X %s' % (ident, name), name, '%02X' % ident])
        self.put_text(start(1), end(1), 1, ['ack %d, ext %d, len %d' % (logical[1] >> 7, logical[1] >> 5 & 3,
                                            logical[1] & 0x1F), 'len %d' % (logical[1] & 0x1F)])
        self.put_text(start(2), end(2), 1, ['Node types: source %d, destination %d' % (source_type, destination_type),
                                            'types %d/%d' % (source_type, destination_type)])
        self.put_text(start(3), end(5), 1, ['Source: %s' % source, source])
        self.put_text(start(6), end(8), 1, ['Destination: %s' % destination, destination])

        summary = '%s  %s -> %s' % (name, source, destination)
        if logical[1] & 0x80:
            summary += '  ack'
        if receivers:
            summary += '  (profile of the receiver, node type %d)' % destination_type
        if definition:
            summary += self.fields(items, logical, definition[1])

        carried = wire[-2] << 8 | wire[-1]
        computed = sum(wire[:-2]) & 0xFFFF
        if carried == computed:
            self.put_text(start(length - 2), end(length - 1), 3, ['Checksum: %04X (good)' % carried, '%04X' % carried])
        else:
            self.put_text(start(length - 2), end(length - 1), 3, ['Checksum: %04X (bad)' % carried, '%04X' % carried])
            self.put_text(start(length - 2), end(length - 1), 4,
                          ['Bad checksum: the frame carries %04X, its bytes sum to %04X' % (carried, computed),
                           'Bad checksum', 'BC'])
            summary += '  [bad checksum]'
        self.put_text(start(0), end(length - 1), 0, [summary, name])

    def fields(self, items, logical, fields):
        # A field never reads beyond the parameter area: past its end a
        # number or char has no value, a string takes what is left.
        area = len(items) - 11
        offset = 0
        summary = ''
        for field in fields:
            name, ftype, kind, width, hexadecimal, options, bits, decimal = field
            fits = offset <= area and area - offset >= width
            value = None
            if kind == 'string':
                count = min(width, area - offset) if offset < area else 0
                data = logical[9 + offset:9 + offset + count]
                value = ''.join(decoded_char(b) for b in data)
            elif kind != 'none' and fits:
                count = width
                data = logical[9 + offset:9 + offset + width]
                if kind == 'char':
                    value = decoded_char(data[0])
                else:
                    value = '%0*X' % (width * 2, int.from_bytes(bytes(data), 'little'))
                    if decimal:
                        value = '%d' % int.from_bytes(bytes(data), 'little')
            first = 9 + min(offset, area)
            if kind == 'none':
                text = '%s: (type %s has no value)' % (name, ftype)
                ss = es = items[first][1]
            elif value is None:
                text = '%s: (the frame ends before this field)' % name
                ss = es = items[first][1]
            else:
                text = '%s: %s' % (name, field_text(field, data))
                ss = items[first][1]
                es = items[first + count - 1][2] if count > 0 else ss
            self.put_text(ss, es, 2, [text, name])
            summary += '  %s=%s' % (name, value if value is not None else '?')
            if offset > area or width > area - offset:
                offset = area + 1
            else:
                offset += width
        return summary
)PY";

// Maps a field kind to the word the Python body compares against. 'char' and 'string' are read as
// text, 'choice' looks the value up in options, 'bits' names the set bits and 'none' has no value.
// 'number' matches none of these cases, so field_text writes it as a plain decimal or hex number.
const char* KindName(CatalogField::Kind kind) {
    switch (kind) {
    case CatalogField::kNumber: return "number";
    case CatalogField::kChar: return "char";
    case CatalogField::kString: return "string";
    case CatalogField::kChoice: return "choice";
    case CatalogField::kBits: return "bits";
    // kNoValue breaks out so that it, and any value outside the listed enumerators, reaches the
    // 'none' return below. fields then annotates such a field as having no value but still moves
    // its offset past the field's width.
    case CatalogField::kNoValue: break;
    }
    return "none";
}

// Writes one field as a Python tuple literal (name, type, kind, width, hexadecimal, options, bits,
// decimal). The body unpacks it by position, so reordering it here shifts every value there. Width
// is the field's byte count in the parameter area, and decimal makes the frame summary show the
// value in decimal instead of hex.
std::string FieldTuple(const CatalogField& field) {
    std::string options = "{";
    // Options become a dict literal with integer keys, so field_text can look up the little-endian
    // value it reads directly. An empty map gives {}, and the comma after the last entry is valid
    // Python.
    for (const auto& option : field.options) options += std::to_string(option.first) + ": " + PythonString(option.second) + ", ";
    options += "}";
    std::string bits = "[";
    // Bit labels become a list indexed by bit number, counted from the least significant bit.
    // field_text shows a set bit past the end of the list as 'bit N', so the list may be shorter
    // than width * 8.
    for (const std::string& bit : field.bits) bits += PythonString(bit) + ", ";
    bits += "]";
    // The booleans are spelled True and False because the tuple is Python source, and width goes
    // out as a decimal integer literal.
    return "(" + PythonString(field.name) + ", " + PythonString(field.type) + ", '" + KindName(field.kind) + "', " +
           std::to_string(field.width) + ", " + (field.hexadecimal ? "True" : "False") + ", " + options + ", " + bits +
           ", " + (field.decimalInSummary ? "True" : "False") + ")";
}

}  // namespace

// Names the package folder that the command creates under OUTDIR. kDecoderBody spells the same
// word as Decoder.id, which is the name passed to -P in the help's sigrok-cli example, so the two
// should change together.
const char kSigrokDecoderId[] = "brennic";
// Written as the first characters of both generated files. MayReplace accepts an existing file
// only when its first line starts with exactly this text, so changing it makes the files of
// earlier runs count as foreign.
const char kSigrokGeneratedMark[] = "# Generated by brennic sigrok-decoder";

// The package entry point: libsigrokdecode imports the folder as a Python package, and this file
// re-exports Decoder from pd, the module that the command writes as pd.py.
std::string SigrokDecoderInit() {
    // The mark opens a line that stays a Python comment. The triple-quoted text after it is the
    // package docstring, and the import comes last.
    return std::string(kSigrokGeneratedMark) +
           ": a protocol decoder for the window-covering RS485 bus.\n"
           "'''\nFrames of the window-covering RS485 bus, stacked on the UART decoder\n"
           "(4800 baud, 8 data bits, odd parity, 1 stop bit): message names and\n"
           "fields from the profiles it was generated from, bad checksums,\n"
           "parity and framing errors, line errors and breaks on rows of their own.\n'''\n\nfrom .pd import Decoder\n";
}

// Emits, in order: the header comment, the sigrokdecode import, PROFILES, PROFILE_OF_NODE_TYPE and
// then the body. The import must come before the body because class Decoder(srd.Decoder) is
// evaluated when the module loads. Decoder.frame reads the two tables as module globals when a
// frame is annotated.
std::string SigrokDecoderModule(const ProfileCatalog& catalog) {
    // Records the catalog's folder in the header comment. The first profile written becomes
    // PROFILES[0], which frame() consults for every identifier from 0x40 to 0x7F, whatever the
    // node types.
    std::string out = std::string(kSigrokGeneratedMark) + " from the profiles in " + PythonString(catalog.folder) +
                      ";\n# generate it again after the profiles change rather than editing it.\n\n"
                      "import sigrokdecode as srd\n\n"
                      "# Per profile: identifier -> (name, fields); a field is (name, type, kind,\n"
                      "# bytes, hexadecimal, options, bit labels, decimal in the summary). PROFILES[0] is the standard profile.\n"
                      "PROFILES = [\n";
    // Profiles are written in catalog order, and the indexes in PROFILE_OF_NODE_TYPE refer to that
    // order. Each profile becomes one dict that maps a message identifier to (name, fields).
    for (const CatalogProfile& profile : catalog.profiles) {
        out += "    {  # " + PythonString(profile.file) + "\n";
        for (const CatalogMessage& message : profile.messages) {
            // The identifier is written in decimal as an int key, matching frame()'s lookup by the
            // first logical byte. If a profile lists the same identifier twice, the later entry
            // wins, as it does in any Python dict literal.
            out += "        " + std::to_string(message.id) + ": (" + PythonString(message.name) + ", [\n";
            // Fields keep their catalog order, which is the order fields() walks the parameter
            // area: each field starts where the previous one's width ends.
            for (const CatalogField& field : message.fields) out += "            " + FieldTuple(field) + ",\n";
            out += "        ]),\n";
        }
        out += "    },\n";
    }
    // PROFILE_OF_NODE_TYPE is indexed by a 4-bit node type taken from logical byte 2. That is the
    // source type for most frames, and the destination type for a host request (source type 0,
    // destination not 0) outside 0x40 to 0x7F. Each entry is an index into PROFILES. Example: a
    // host request whose logical byte 2 is 0x03 is read with PROFILES[PROFILE_OF_NODE_TYPE[3]].
    out += "]\nPROFILE_OF_NODE_TYPE = [";
    // Each index is written as a decimal literal, and position n holds the profile used for node
    // type n.
    for (int index : catalog.profileOfNodeType) out += std::to_string(index) + ", ";
    out += "]\n";
    // The body cuts the UART byte stream into records. Each byte joins pending and is marked when
    // it follows a gap longer than the silence option. A frame of 11 to 31 bytes whose inverted
    // length byte and 16-bit sum agree ends a record at once. explain splits what lies before it,
    // pricing a loose byte at 2, a frame one bit from its checksum at 1, and a frame running from
    // one boundary or silence to the next at 2 × length − 1. Example: 11 bytes between two
    // silences with a wrong checksum cost 21 as a frame and 22 as loose bytes, so they show as a
    // bad-checksum frame.
    out += kDecoderBody;
    return out;
}

}  // namespace brennic::cli
