/*
 * Turns a field's typed text into the value placed in the message and a validity flag.
 * ReadTextField either pads a string or reads a number in base 10 or 16. Limits come from the
 * field's own attributes.
 */
#include "field_reading.h"

#include <algorithm>

#include "brennic/codec/numbers.h"
#include "brennic/codec/xml_support.h"

namespace halvard {
namespace {

// The parameter area of a frame holds 20 bytes; padding a string beyond that
// changes nothing on the wire, and a bogus "size" must not allocate gigabytes.
constexpr std::uint32_t kMaxStringPadding = 20;

bool Has(const wxXmlNode& field, const char* attribute, const char* part) {
    return brennic::XmlAttribute(&field, attribute, "").find(part) != std::string::npos;
}

// A missing limit reads as "0", so a number field without "max" accepts only 0.
std::uint32_t ReadLimit(const wxXmlNode& field, const char* attribute, int base) {
    return brennic::ReadUnsigned(brennic::XmlAttribute(&field, attribute, "0"), base).value;
}

FieldReading ReadString(const wxString& text, const wxXmlNode& field) {
    const std::uint32_t size = ReadLimit(field, "size", 10);
    // Text longer than the size is kept as typed, unpadded, and marked invalid.
    if (text.length() > size) return {text, false};
    wxString padded = text;
    // Size 4 and "ab" give "ab  "; size 100 pads only to 20 characters.
    const size_t target = std::min(size, kMaxStringPadding);
    if (padded.length() < target) padded.append(target - padded.length(), wxUniChar(' '));
    return {padded, true};
}

FieldReading ReadNumber(const wxString& text, const wxXmlNode& field, int base) {
    const std::uint32_t min = ReadLimit(field, "min", base);
    const std::uint32_t max = ReadLimit(field, "max", base);
    const brennic::UnsignedReading reading = brennic::ReadUnsigned(brennic::NarrowText(text), base);
    const bool valid = reading.IsNumber() && min <= reading.value && reading.value <= max;
    if (base == 16) return {text, valid};
    // Decimal input goes out as hexadecimal, even when it is out of range: "255" becomes "FF".
    return {wxString::Format(wxS("%X"), reading.value), valid};
}

}  // namespace

FieldReading ReadTextField(const wxString& text, const wxXmlNode& field) {
    if (brennic::XmlAttribute(&field, "type", "8-bits").find("string") != std::string::npos) {
        return ReadString(text, field);
    }
    return ReadNumber(text, field, Has(field, "format", "hexa") ? 16 : 10);
}

wxString BitMaskText(std::uint32_t mask) {
    return wxString::Format(wxS("%02X"), mask);
}

}  // namespace halvard
