// The link on a Windows host: the Win32 port layer where no device is
// needed, and the shared transfers on a scripted line (virtual time), the
// same code the Linux build runs.
#include <gtest/gtest.h>

#include <string>

#include "brennic.h"
#include "link/frame_reception.h"
#include "link/serial_link.h"
#include "link/serial_port.h"
#include "support/scripted_line.h"

namespace brennic {
namespace {

using test::Bytes;
using std::chrono::milliseconds;

// <message msg="40" sourceaddress="000001" destinationaddress="000002"/> on the wire.
const Bytes kWireFrame = {0xBF, 0xF4, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0x08, 0xA9};

TEST(WindowsPort, DevicePathIsTheNameBehindTheDevicePrefix) {
    EXPECT_EQ("\\\\.\\COM3", SerialDevicePath("COM3"));
    EXPECT_EQ("\\\\.\\COM12", SerialDevicePath("COM12"));
    EXPECT_EQ("\\\\.\\COM4", SerialDevicePath("\\\\.\\COM4"));
}

TEST(WindowsPort, MissingPortFailsWithTheSystemsWordsAndAHint) {
    BRENNIC_Open("TEST");
    EXPECT_EQ(0, BRENNIC_Open("COM199"));
    EXPECT_FALSE(LinkVirtualMode());
    EXPECT_FALSE(LinkEchoExpected());
    const std::string error = BRENNIC_GetLastErrorText();
    EXPECT_NE(error.find("\\\\.\\COM199"), std::string::npos) << error;
    EXPECT_NE(error.find("(no such port)"), std::string::npos) << error;
    EXPECT_EQ(0, BRENNIC_Close());
    EXPECT_EQ(0, BRENNIC_PurgeReceptionBuffer());
}

TEST(WindowsPort, PortListIsSortedAndEndsWithTest) {
    const std::string text = BRENNIC_GetListOfCommPorts();
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ("TEST", text.substr(text.size() - 4));
    std::string previous;
    for (std::size_t start = 0, comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
        const std::string port = text.substr(start, comma - start);
        EXPECT_FALSE(port.empty());
        EXPECT_LE(previous, port) << text;
        previous = port;
    }
}

class ScriptedLinkTest : public ::testing::Test {
protected:
    std::uint8_t frame[31] = {};
};

TEST_F(ScriptedLinkTest, FrameTricklingInWithinTheDeadlineIsRead) {
    test::ScriptedLine line;
    test::ScriptedLinkScope scope(line, false);
    for (std::uint8_t byte : kWireFrame) {
        line.Silence(milliseconds(30));
        line.Deliver({byte});
    }
    EXPECT_TRUE(BRENNIC_ReadFrameRaw(frame));
    EXPECT_EQ(0x40, frame[0]);
    // Recorded as it came over the wire.
    EXPECT_STREQ("BF F4 FF FE FF FF FD FF FF 08 A9 ", BRENNIC_GetLastRawFrameRead());
}

TEST_F(ScriptedLinkTest, SilentLineEndsTheReadAtItsDeadline) {
    test::ScriptedLine line;
    test::ScriptedLinkScope scope(line, false);
    line.Silence(milliseconds(1000));
    line.Deliver(kWireFrame);
    EXPECT_FALSE(BRENNIC_ReadFrameRaw(frame));
    EXPECT_EQ(milliseconds(kReadTimeoutMs), line.Elapsed());
}

TEST_F(ScriptedLinkTest, SentFrameGoesOutAndTheEchoIsChecked) {
    test::ScriptedLine line;
    // The adapter hands back a valid frame, but not the one sent: its last
    // address byte and its checksum are one less (FF to FE, A9 to A8).
    line.OnWrite([&line](const Bytes& written) {
        Bytes echo = written;
        echo.at(8) -= 1;
        echo.at(10) -= 1;
        line.Deliver(echo);
    });
    test::ScriptedLinkScope scope(line, true);
    EXPECT_EQ(1, BRENNIC_SendFrameXmlOnly("<message msg=\"40\" sourceaddress=\"000001\" destinationaddress=\"000002\"/>"));
    EXPECT_EQ(kWireFrame, line.Written());
}

}  // namespace
}  // namespace brennic
