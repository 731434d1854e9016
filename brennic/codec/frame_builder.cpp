/*
 * Builds a logical frame from attribute texts. SetHeader fills bytes 0 to 8 and leaves the length
 * bits zero, Field appends parameter bytes in call order, and Finish writes the length and
 * checksum and returns the record. The order matters: Finish derives the length from the number of
 * parameter bytes put, and it keeps only the ack and ext bits SetHeader left in byte 1.
 */
#include "frame_builder.h"

#include "numbers.h"
#include "xml_support.h"

namespace brennic {
namespace {

// An absent attribute reads as the text "0".
UnsignedReading ReadHeader(AttributeText text, int base) { return ReadUnsigned(text.value_or("0"), base); }

// Widths of the number types; numbers are stored lowest byte first, and ParameterReader reads them
// back in reverse to print hex.
unsigned Width(std::string_view type) {
    if (type == "8-bits") return 1;
    if (type == "16-bits") return 2;
    if (type == "24-bits") return 3;
    if (type == "32-bits") return 4;
    return 0;
}

// The next character of UTF-8 text as one byte of the 8-bit set: code
// points above U+00FF become '?'.
std::uint8_t NextCharacterByte(std::string_view text, std::size_t& pos) {
    // pos moves past the whole UTF-8 sequence, so one multi-byte character yields one frame byte.
    const unsigned code = NextUtf8CodePoint(text, pos);
    return code <= 0xFF ? static_cast<std::uint8_t>(code) : static_cast<std::uint8_t>('?');
}

}  // namespace

void FrameBuilder::SetHeader(AttributeText msg, AttributeText ack, AttributeText ext, AttributeText sourceNodeType,
                             AttributeText destinationNodeType, AttributeText sourceAddress,
                             AttributeText destinationAddress) {
    // A header attribute that is not a number takes its fallback; only its
    // own bits change.
    const UnsignedReading id = ReadHeader(msg, 16);
    // Fallbacks for texts that are not numbers: msg 0, ack 1, ext 0, node types 0, source address
    // 0xFFFFFE, destination address 0.
    frame_[0] = id.IsNumber() ? static_cast<std::uint8_t>(id.value) : 0;
    const UnsignedReading ackValue = ReadHeader(ack, 10);
    const unsigned ackBit = ackValue.IsNumber() ? (ackValue.value & 1u) : 1u;
    const UnsignedReading extValue = ReadHeader(ext, 10);
    const unsigned extBits = extValue.IsNumber() ? (extValue.value % 4u) : 0u;
    // Length bits stay 0 until Finish.
    frame_[1] = static_cast<std::uint8_t>((ackBit << 7) | (extBits << 5));

    const UnsignedReading source = ReadHeader(sourceNodeType, 16);
    const UnsignedReading destination = ReadHeader(destinationNodeType, 16);
    // Node types keep their low four bits: "1F" gives 15.
    frame_[2] = static_cast<std::uint8_t>(((source.IsNumber() ? source.value % 16u : 0u) << 4) |
                                          (destination.IsNumber() ? destination.value % 16u : 0u));

    const UnsignedReading from = ReadHeader(sourceAddress, 16);
    const UnsignedReading to = ReadHeader(destinationAddress, 16);
    const std::uint32_t fromValue = from.IsNumber() ? from.value : 0xFFFFFEu;
    const std::uint32_t toValue = to.IsNumber() ? to.value : 0u;
    // Low 24 bits, lowest byte first: "123456" stores 56 34 12.
    for (int i = 0; i < 3; ++i) {
        frame_[3 + i] = static_cast<std::uint8_t>(fromValue >> (8 * i));
        frame_[6 + i] = static_cast<std::uint8_t>(toValue >> (8 * i));
    }
}

// Writing stops at the 20th parameter byte, also in the middle of a field,
// so the frame never outgrows its record.
void FrameBuilder::Put(std::uint8_t byte) {
    if (parameters_ < kMaxParameterBytes) frame_[kHeaderSize + parameters_++] = byte;
}

void FrameBuilder::Field(AttributeText type, AttributeText value) {
    const std::string_view kind = type.value_or("8-bits");
    if (const unsigned width = Width(kind)) {
        // The value is read as hex and used even when the text is not wholly a number; "1234" as
        // 16-bits puts 34 then 12.
        const std::uint32_t number = ReadUnsigned(value.value_or("0"), 16).value;
        for (unsigned i = 0; i < width; ++i) Put(static_cast<std::uint8_t>(number >> (8 * i)));
    } else if (kind == "char") {
        // An absent char puts '?', an empty one a zero byte.
        const std::string_view text = value.value_or("?");
        std::size_t pos = 0;
        Put(text.empty() ? 0 : NextCharacterByte(text, pos));
    } else if (kind == "string") {
        const std::string_view text = value.value_or("");
        std::size_t pos = 0;
        // At most 20 characters per string, and Put also stops at the 20th parameter byte overall.
        for (std::size_t written = 0; pos < text.size() && written < kMaxParameterBytes; ++written) {
            Put(NextCharacterByte(text, pos));
        }
    }
}

FrameBuilder::Record FrameBuilder::Finish() {
    // 11 plus at most 20 parameter bytes stays within the 5-bit field; the 0xE0 mask keeps ack and
    // ext.
    const std::size_t length = parameters_ + kMinFrameLength;
    frame_[1] = static_cast<std::uint8_t>((frame_[1] & 0xE0u) | length);
    // Checksum of the first length-2 bytes, high byte first: two parameter bytes give length 13
    // and the sum at bytes 11 and 12.
    const std::uint16_t sum = ComputeChecksum(frame_.data(), static_cast<std::uint8_t>(length - 2));
    frame_[length - 2] = static_cast<std::uint8_t>(sum >> 8);
    frame_[length - 1] = static_cast<std::uint8_t>(sum);
    return frame_;
}

}  // namespace brennic
