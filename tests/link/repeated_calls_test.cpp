// Every export called 10,000 times: nothing may pile up. LeakSanitizer (the
// sanitized run) reports anything left behind at exit; the plain run also
// checks that the heap in use stays flat while the calls go on.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <functional>

#define BRENNIC_WITH_WXSTRING
#include "brennic.h"
#include "bus_peer.h"
#include "codec/temp_dir.h"
#include "scripted_line.h"

namespace brennic {
namespace {

// Of the 10,000 calls, the first 1,000 run before the heap is measured, so anything allocated once
// on first use and then kept is not counted as growth.
constexpr int kCalls = 10000;

// Under glibc, mallinfo2().uordblks is the number of bytes in chunks that malloc currently has
// handed out.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Runs call kCalls times and checks that the heap after the first tenth
// of them no longer grows (allowing for allocator noise).
void RepeatFlat(const char* what, const std::function<void()>& call) {
    for (int i = 0; i < kCalls / 10; ++i) call();
    const std::size_t before = HeapInUse();
    for (int i = kCalls / 10; i < kCalls; ++i) call();
    const std::size_t after = HeapInUse();
#if !defined(__SANITIZE_ADDRESS__)
    // The allowance is 64 KiB over the 9,000 measured calls. A loss of 8 bytes per call adds
    // 72,000 bytes, which is more than 65,536, so it fails here. Under AddressSanitizer only
    // LeakSanitizer's report at exit is relied on, and the heap figures are not compared.
    EXPECT_LT(after, before + 64 * 1024) << what << ": the heap grew from " << before << " to " << after;
#else
    (void)what, (void)before, (void)after;
#endif
}

// The same message is sent both with no port and over the answering line, so its request byte 0x42
// is the one the line script answers with a generic 0x61 reply.
const char kMessage[] = R"(<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"><f value="1"/></message>)";

TEST(RepeatedCalls, ExportsWithoutAPort) {
    test::TempDir dir;
    dir.Write("Profiles/p.xml", "<profile application=\"A\"><g><message msg=\"1\" name=\"M\"/></g></profile>");
    char previous[4096] = {};
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    // The working directory moves into the temporary folder so that the library's
    // working-directory Profiles folder holds p.xml. The earlier directory saved just above is
    // restored at the end.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    // The 20-byte parameter block has only its first three bytes set; the rest are zero.
    const unsigned char parameters[20] = {1, 2, 3};
    const unsigned char bundle[11] = {0x41, 0x0B};
    unsigned char frame[31];
    RepeatFlat("SendFrameXml", [] { BRENNIC_SendFrameXml(kMessage); });
    RepeatFlat("SendFrameXmlOnly", [] { BRENNIC_SendFrameXmlOnly(kMessage); });
    RepeatFlat("SendFrame", [&] { BRENNIC_SendFrame(0x41, 13, 0, 1, 0, 0, 1, 2, parameters); });
    RepeatFlat("SendBundle", [&] { BRENNIC_SendBundle(bundle, sizeof bundle); });
    RepeatFlat("GetLastRawFrameSent", [] { BRENNIC_GetLastRawFrameSent(); });
    RepeatFlat("GetLastRawFrameRead", [] { BRENNIC_GetLastRawFrameRead(); });
    RepeatFlat("ReadFrameRaw", [&] { BRENNIC_ReadFrameRaw(frame); });
    RepeatFlat("ReadFrameXmlOnly", [] { BRENNIC_ReadFrameXmlOnly(wxS("p.xml"), wxS("p.xml")); });
    RepeatFlat("ReadFrameXmlOnlyA", [] { BRENNIC_ReadFrameXmlOnlyA("p.xml", "p.xml"); });
    RepeatFlat("GetProfile", [] { BRENNIC_GetProfile("p.xml"); });
    RepeatFlat("GetListOfCommPorts", [] { BRENNIC_GetListOfCommPorts(); });
    // Each round opens a missing device, which fails and records error text, then closes. Per-call
    // growth in either path would show up here.
    RepeatFlat("Open missing and Close", [] {
        BRENNIC_Open("/dev/brennic-no-such-port");
        BRENNIC_Close();
    });
    RepeatFlat("Open TEST and GetXmlNodeList", [] {
        BRENNIC_Open("TEST");
        BRENNIC_GetXmlNodeList();
    });
    // The loop before left virtual mode on through "TEST". Any other name ends it, so the purge
    // and trace calls below run with no port and no virtual mode.
    BRENNIC_Open("/dev/brennic-no-such-port");  // leaves virtual mode
    RepeatFlat("PurgeReceptionBuffer", [] { BRENNIC_PurgeReceptionBuffer(); });
    // Each round installs a handler and removes it again, so a handler kept per install would pile
    // up.
    RepeatFlat("SetTraceHandler and GetLastErrorText", [] {
        BRENNIC_SetTraceHandler([](const char*) {});
        BRENNIC_GetLastErrorText();
        BRENNIC_SetTraceHandler(nullptr);
    });
    ASSERT_EQ(::chdir(previous), 0);
}

// The same over a line that answers: echo, replies, discovery.
TEST(RepeatedCalls, ExportsOverAnAnsweringLine) {
    test::ScriptedLine line;
    line.KeepWritten(false);
    line.OnWrite([&line](const test::Bytes& written) {
        line.Deliver(written);  // the adapter's echo
        // Only writes of at least 11 bytes are answered. Their first byte is compared after
        // bitwise inversion, so a wire byte 0xBF matches 0x40 and gets a node announcement, 0x8F
        // matches 0x70 and gets a version reply, and any other frame gets a 0x61 reply.
        if (written.size() >= 11 && static_cast<std::uint8_t>(~written[0]) == 0x40) {
            line.Deliver(peer::NodeAnnouncement(0x1A2B3C, 2));
        } else if (written.size() >= 11 && static_cast<std::uint8_t>(~written[0]) == 0x70) {
            line.Deliver(peer::VersionReply(0x1A2B3C, 12345, 'A', 5));
        } else if (written.size() >= 11) {
            line.Deliver(peer::WireFrame(0x61, 2, 0x1A2B3C, 0xFFFFFE, {'O', 'K'}));
        }
    });
    test::ScriptedLinkScope scope(line, true);
    unsigned char frame[31];
    RepeatFlat("SendFrameXml with reply", [] { BRENNIC_SendFrameXml(kMessage); });
    RepeatFlat("SendFrameXmlOnly and ReadFrameXmlOnlyA", [] {
        BRENNIC_SendFrameXmlOnly(kMessage);
        BRENNIC_ReadFrameXmlOnlyA("UNKNOWN_NODE.xml", "BrennicMessages_R0.7.xml");
    });
    RepeatFlat("SendFrame and ReadFrameRaw", [&] {
        BRENNIC_SendFrame(0x41, 11, 0, 1, 0, 0, 1, 2, nullptr);
        BRENNIC_ReadFrameRaw(frame);
        BRENNIC_GetLastRawFrameRead();
    });
    RepeatFlat("GetXmlNodeList", [] { BRENNIC_GetXmlNodeList(); });
    // The discovery answers must have reached the node list. The version reply's 12345, 'A' and 5
    // appear there as "0012345A05".
    EXPECT_NE(std::string(BRENNIC_GetXmlNodeList()).find("swversion=\"0012345A05\""), std::string::npos);
}

}  // namespace
}  // namespace brennic
