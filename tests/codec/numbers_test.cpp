/*
 * Checks ReadUnsigned against a table of texts and bases. Each case gives the expected 32-bit
 * value and whether the whole text counted as a number. A case can therefore carry a value and
 * still be refused, as with trailing characters or a saturated out-of-range value.
 */
#include <gtest/gtest.h>

#include "codec/numbers.h"

namespace brennic {
namespace {

struct NumberCase {
    const char* text;
    int base;
    std::uint32_t value;
    bool isNumber;
};

class ReadUnsignedTest : public ::testing::TestWithParam<NumberCase> {};

// The value is checked even when IsNumber is false, because a refused text still reports the
// leading digits read: "12xyz" in base 16 gives 0x12, and "-1" wraps to 0xFFFFFFFF.
TEST_P(ReadUnsignedTest, FollowsThirtyTwoBitCConversion) {
    const NumberCase& c = GetParam();
    const UnsignedReading r = ReadUnsigned(c.text, c.base);
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.IsNumber(), c.isNumber) << '"' << c.text << '"';
}

// In base 16 an optional 0x or 0X prefix is taken, so "0x" alone and "0xg" give 0 and are refused.
// A trailing blank keeps the digits before it but is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadUnsignedTest,
    ::testing::Values(NumberCase{"1234", 16, 0x1234, true}, NumberCase{"ffFF", 16, 0xFFFF, true},
                      NumberCase{"  0x12AB", 16, 0x12AB, true}, NumberCase{"0X1f", 16, 0x1F, true},
                      NumberCase{"+7", 10, 7, true}, NumberCase{"-1", 16, 0xFFFFFFFF, true},
                      NumberCase{"-2", 10, 0xFFFFFFFE, true}, NumberCase{"FFFFFFFF", 16, 0xFFFFFFFF, true},
                      // Above 32 bits: a range error that saturates.
                      NumberCase{"100000000", 16, 0xFFFFFFFF, false},
                      NumberCase{"4294967296", 10, 0xFFFFFFFF, false},
                      // Leading digits only.
                      NumberCase{"12xyz", 16, 0x12, false}, NumberCase{"0FF", 10, 0, false},
                      NumberCase{"0x", 16, 0, false}, NumberCase{"0xg", 16, 0, false},
                      NumberCase{"", 16, 0, false}, NumberCase{"  ", 10, 0, false},
                      NumberCase{"zz", 16, 0, false}, NumberCase{"-", 10, 0, false},
                      NumberCase{"12 ", 10, 12, false}, NumberCase{"\xE9", 16, 0, false}));

}  // namespace
}  // namespace brennic
