// Marks made from a host's per-read error flags (the Windows comm error
// flags), read back as the monitor reads them.
#include <gtest/gtest.h>

#include "link/line_marks.h"

namespace brennic::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Units = std::vector<LineUnit>;

// These three helpers build the expected units. A break always carries 00 as its byte.
LineUnit Data(std::uint8_t byte) { return {byte, LineUnit::kData}; }
LineUnit Error(std::uint8_t byte) { return {byte, LineUnit::kError}; }
LineUnit Break() { return {0x00, LineUnit::kBreak}; }

// One read and its read-wide flags go through MarkBytesRead. Reading the marked stream back shows
// what the flags became: an error marks only the last byte, and a break either takes over a
// trailing 00 or is appended after the bytes.
TEST(CommErrorMarks, TheFlagsOfAReadMarkItsLastByteOrAddABreak) {
    const struct {
        const char* what;
        Bytes read;
        bool lineBreak;
        bool byteError;
        Units units;
    } cases[] = {
        {"no flags: bytes as they came, FF too", {0x01, 0xFF, 0x02}, false, false, {Data(0x01), Data(0xFF), Data(0x02)}},
        {"an error marks the last byte", {0x01, 0x5A}, false, true, {Data(0x01), Error(0x5A)}},
        {"an error on a last FF", {0xFF}, false, true, {Error(0xFF)}},
        {"a break is the 00 the UART read for it", {0x41, 0x00}, true, true, {Data(0x41), Break()}},
        {"a break without its 00 follows the bytes", {0xFF, 0x5A}, true, false, {Data(0xFF), Data(0x5A), Break()}},
        {"a break with nothing read", {}, true, false, {Break()}},
        {"an error with nothing read has nothing to mark", {}, false, true, {}},
    };
    for (const auto& example : cases) {
        Bytes marked;
        MarkBytesRead(example.read.data(), example.read.size(), example.lineBreak, example.byteError, marked);
        LineMarkReader reader;
        Units units;
        reader.Feed(marked.data(), marked.size(), units);
        // Finish hands over whatever the reader still holds at the end of the stream.
        reader.Finish(units);
        EXPECT_EQ(units, example.units) << example.what;
    }
}

}  // namespace
}  // namespace brennic::test
