/*
 * Reads an unsigned number the way a C strtoul with 32-bit results does. It skips blanks, takes an
 * optional sign and, in base 16, a 0x prefix, then reads digits. Digits build up in 64 bits so
 * overflow is caught before it wraps. The result reports separately whether digits were read,
 * whether the text was used up, and whether the value overflowed.
 */
#include "numbers.h"

namespace brennic {
namespace {

// The six characters isspace accepts in the C locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above any base, so a non-digit always stops the digit loop.
    return 99;
}

}  // namespace

UnsignedReading ReadUnsigned(std::string_view text, int base) {
    UnsignedReading r;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // "0x" counts as a prefix only when a hex digit follows; otherwise the
    // C conversion reads the lone "0" and stops at the "x".
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2]) < 16) {
        i += 2;
    }
    std::uint64_t magnitude = 0;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
        r.anyDigits = true;
        if (!r.overflow) {
            magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(text[i]));
            // Once over, later digits are still consumed but no longer added, so the 64-bit
            // magnitude itself never wraps.
            if (magnitude > 0xFFFFFFFFull) r.overflow = true;
        }
    }
    r.complete = r.anyDigits && i == text.size();
    if (r.overflow) {
        r.value = 0xFFFFFFFFu;
    } else {
        auto v = static_cast<std::uint32_t>(magnitude);
        // Negation is modulo 2^32: "-1" gives 0xFFFFFFFF and "-5" gives 0xFFFFFFFB.
        r.value = negative ? static_cast<std::uint32_t>(0u - v) : v;
    }
    return r;
}

}  // namespace brennic
