// Unsigned number reading with the rules of a C library whose unsigned long
// has 32 bits: leading blanks, an optional sign, a 0x prefix in base 16; a
// minus negates modulo 2^32; a magnitude above 0xFFFFFFFF is a range error
// and saturates. 64-bit strtoul accepts more, so every reader of numbers in
// message XML, profiles and the program goes through here.
#ifndef BRENNIC_CODEC_NUMBERS_H
#define BRENNIC_CODEC_NUMBERS_H

#include <cstdint>
#include <string_view>

namespace brennic {

struct UnsignedReading {
    std::uint32_t value = 0;  // saturated at 0xFFFFFFFF on overflow
    bool anyDigits = false;   // at least one digit was consumed
    bool complete = false;    // digits consumed and nothing left over
    bool overflow = false;    // magnitude above 0xFFFFFFFF
    // A number in the strict sense: complete and in range.
    bool IsNumber() const { return complete && !overflow; }
};

// base is 10 or 16.
UnsignedReading ReadUnsigned(std::string_view text, int base);

}  // namespace brennic

#endif
