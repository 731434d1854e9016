// An adapter pulled out in the middle of a discovery.
#include <gtest/gtest.h>

#include <ctime>

#include "brennic.h"
#include "bus_peer.h"
#include "codec/xml_support.h"
#include "link/serial_link.h"

namespace brennic {
namespace {

double CpuSeconds() {
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST(Unplugged, DiscoveryEndsAtOnceWithWhatItHad) {
    peer::BusPeer bus;
    ASSERT_TRUE(bus.Ready());
    bus.SetByteTime(std::chrono::microseconds(2292));
    for (std::uint32_t address : {0x000001u, 0x000002u, 0x000003u}) bus.AddNode({address, 2, true, 1, 'A', 1});
    ASSERT_EQ(BRENNIC_Open(bus.DevicePath().c_str()), 1);
    // Announcements end about 150 ms in, the collection 400 ms later: the
    // plug goes while the nodes are being asked for their versions.
    bus.HangUpAfter(600);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    const std::string text = BRENNIC_GetXmlNodeList();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.5);
    EXPECT_LT(CpuSeconds() - cpuStart, 0.3) << "no busy waiting on a dead line";
    const XmlDocumentPtr list = ParseXmlBytes(text);
    ASSERT_NE(list, nullptr) << text;
    int nodes = 0;
    for (const wxXmlNode* n = FirstElementChild(list->GetRoot()); n; n = NextElementSibling(n)) ++nodes;
    EXPECT_EQ(nodes, 3) << text;
    EXPECT_NE(LinkLastErrorText().find("hung up"), std::string::npos) << LinkLastErrorText();
    EXPECT_EQ(BRENNIC_Close(), 1);
}

}  // namespace
}  // namespace brennic
