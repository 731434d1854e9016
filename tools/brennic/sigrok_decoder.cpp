#include "sigrok_decoder.h"

#include "generated_text.h"

namespace brennic::cli {
namespace {

// The part that does not depend on the profiles: frames delimited by their
// length byte and by silence, the decoder's choice of definition and its
// walk through the parameter area, as `brennic decode` does them.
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
        {'id': 'silence', 'desc': 'Silence that ends a frame (ms)', 'default': 5.0},
    )
    annotations = (
        ('frame', 'Frame'),
        ('header', 'Header field'),
        ('param', 'Parameter field'),
        ('checksum', 'Checksum'),
        ('bad-checksum', 'Bad checksum'),
        ('parity-error', 'Parity error'),
        ('garbage', 'Not a frame'),
    )
    annotation_rows = (
        ('frames', 'Frames', (0,)),
        ('headers', 'Header', (1, 3)),
        ('params', 'Fields', (2,)),
        ('checksum-errors', 'Bad checksums', (4,)),
        ('parity-errors', 'Parity errors', (5,)),
        ('not-frames', 'Not frames', (6,)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.samplerate = None
        self.pending = []  # (byte, ss, es) of the frame being received
        self.parity_error = False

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
        if ptype == 'PARITY ERROR':
            self.parity_error = True
            self.put_text(ss, es, 5, ['Parity error', 'PE'])
        elif ptype == 'FRAME':
            silence = self.silence_samples()
            if self.pending and silence is not None and ss - self.pending[-1][2] > silence:
                self.flush()
            self.pending.append((pdata[0] & 0xFF, ss, es))
            self.parity_error = False
            self.take_frames()
        elif ptype == 'IDLE':
            silence = self.silence_samples()
            if self.pending and silence is not None and es - self.pending[-1][2] > silence:
                self.flush()

    def flush(self):
        if self.pending:
            self.put_text(self.pending[0][1], self.pending[-1][2], 6,
                          ['Incomplete frame: %d byte(s)' % len(self.pending), 'Incomplete'])
        self.pending = []

    def take_frames(self):
        while len(self.pending) >= 2:
            length = (~self.pending[1][0]) & 0x1F
            if length < 11:
                byte, ss, es = self.pending.pop(0)
                self.put_text(ss, es, 6, ['Not a frame start: %02X' % byte, '%02X' % byte])
                continue
            if len(self.pending) < length:
                return
            self.frame(self.pending[:length])
            del self.pending[:length]

    def frame(self, items):
        length = len(items)
        wire = [b for b, _, _ in items]
        logical = [0xFF - b for b in wire[:-2]] + wire[-2:]
        start = lambda i: items[i][1]
        end = lambda i: items[i][2]
        ident = logical[0]
        source_type = logical[2] >> 4
        if 0x40 <= ident <= 0x7F:
            definition = PROFILES[0].get(ident)
        else:
            definition = PROFILES[PROFILE_OF_NODE_TYPE[source_type]].get(ident)
        name = definition[0] if definition and definition[0] else 'msg %02X' % ident
        source = '%06X' % (logical[3] | logical[4] << 8 | logical[5] << 16)
        destination = '%06X' % (logical[6] | logical[7] << 8 | logical[8] << 16)

        self.put_text(start(0), end(0), 1, ['Message: %02X %s' % (ident, name), name, '%02X' % ident])
        self.put_text(start(1), end(1), 1, ['ack %d, ext %d, len %d' % (logical[1] >> 7, logical[1] >> 5 & 3,
                                            logical[1] & 0x1F), 'len %d' % (logical[1] & 0x1F)])
        self.put_text(start(2), end(2), 1, ['Node types: source %d, destination %d' % (source_type, logical[2] & 0xF),
                                            'types %d/%d' % (source_type, logical[2] & 0xF)])
        self.put_text(start(3), end(5), 1, ['Source: %s' % source, source])
        self.put_text(start(6), end(8), 1, ['Destination: %s' % destination, destination])

        summary = '%s  %s -> %s' % (name, source, destination)
        if logical[1] & 0x80:
            summary += '  ack'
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

const char* KindName(CatalogField::Kind kind) {
    switch (kind) {
    case CatalogField::kNumber: return "number";
    case CatalogField::kChar: return "char";
    case CatalogField::kString: return "string";
    case CatalogField::kChoice: return "choice";
    case CatalogField::kBits: return "bits";
    case CatalogField::kNoValue: break;
    }
    return "none";
}

std::string FieldTuple(const CatalogField& field) {
    std::string options = "{";
    for (const auto& option : field.options) options += std::to_string(option.first) + ": " + PythonString(option.second) + ", ";
    options += "}";
    std::string bits = "[";
    for (const std::string& bit : field.bits) bits += PythonString(bit) + ", ";
    bits += "]";
    return "(" + PythonString(field.name) + ", " + PythonString(field.type) + ", '" + KindName(field.kind) + "', " +
           std::to_string(field.width) + ", " + (field.hexadecimal ? "True" : "False") + ", " + options + ", " + bits +
           ", " + (field.decimalInSummary ? "True" : "False") + ")";
}

}  // namespace

const char kSigrokDecoderId[] = "brennic";
const char kSigrokGeneratedMark[] = "# Generated by brennic sigrok-decoder";

std::string SigrokDecoderInit() {
    return std::string(kSigrokGeneratedMark) +
           ": a protocol decoder for the window-covering RS485 bus.\n"
           "'''\nFrames of the window-covering RS485 bus, stacked on the UART decoder\n"
           "(4800 baud, 8 data bits, odd parity, 1 stop bit): message names and\n"
           "fields from the profiles it was generated from, bad checksums and\n"
           "parity errors on rows of their own.\n'''\n\nfrom .pd import Decoder\n";
}

std::string SigrokDecoderModule(const ProfileCatalog& catalog) {
    std::string out = std::string(kSigrokGeneratedMark) + " from the profiles in " + PythonString(catalog.folder) +
                      ";\n# generate it again after the profiles change rather than editing it.\n\n"
                      "import sigrokdecode as srd\n\n"
                      "# Per profile: identifier -> (name, fields); a field is (name, type, kind,\n"
                      "# bytes, hexadecimal, options, bit labels, decimal in the summary). PROFILES[0] is the standard profile.\n"
                      "PROFILES = [\n";
    for (const CatalogProfile& profile : catalog.profiles) {
        out += "    {  # " + PythonString(profile.file) + "\n";
        for (const CatalogMessage& message : profile.messages) {
            out += "        " + std::to_string(message.id) + ": (" + PythonString(message.name) + ", [\n";
            for (const CatalogField& field : message.fields) out += "            " + FieldTuple(field) + ",\n";
            out += "        ]),\n";
        }
        out += "    },\n";
    }
    out += "]\nPROFILE_OF_NODE_TYPE = [";
    for (int index : catalog.profileOfNodeType) out += std::to_string(index) + ", ";
    out += "]\n";
    out += kDecoderBody;
    return out;
}

}  // namespace brennic::cli
