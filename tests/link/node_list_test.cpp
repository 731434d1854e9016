// BRENNIC_GetXmlNodeList: discovery and version pass against peers with
// answering, silent and misbehaving nodes; the virtual node list file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "codec/frame.h"
#include "codec/profiles.h"
#include "codec/result_buffer.h"
#include "codec/xml_support.h"
#include "link/node_list.h"
#include "link/serial_link.h"
#include "link_test_support.h"

namespace brennic::test {
namespace {

using peer::Bytes;
using peer::Echo;

// This is the exact text expected when virtual mode finds no regular file: the XML declaration
// followed by an empty nodelist element.
const char kEmptyListText[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nodelist />";

// One node element as a list of (attribute, value) pairs in document order.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// Checks that the root is nodelist and collects each child element's attributes in document order.
// Text that is not a node list records a failure and yields an empty list, so the caller's
// comparison fails as well.
std::vector<Attributes> ParseNodeList(const std::string& text) {
    std::vector<Attributes> nodes;
    const XmlDocumentPtr document = ParseXmlBytes(text);
    if (!document || document->GetRoot()->GetName() != "nodelist") {
        ADD_FAILURE() << "not a node list:\n" << text;
        return nodes;
    }
    for (wxXmlNode* node = FirstElementChild(document->GetRoot()); node; node = NextElementSibling(node)) {
        EXPECT_EQ("node", node->GetName());
        Attributes attributes;
        for (wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            attributes.emplace_back(NarrowText(a->GetName()), NarrowText(a->GetValue()));
        nodes.push_back(attributes);
    }
    return nodes;
}

// Joins frames end to end, so that a peer can answer with several frames in one burst.
Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Builds the first 11 bytes of the host's request with the library's own BuildHeaderFrame: message
// msg, from FFFFFE to the destination, with no parameters. This is the form in which the peer's
// Frames() reports what it received.
Bytes LogicalRequest(std::uint8_t msg, std::uint32_t destination) {
    std::uint8_t frame[kFrameRecordSize] = {};
    BuildHeaderFrame(frame, msg, 11, 0, 1, 0, 0, 0xFFFFFE, destination, nullptr);
    return Bytes(frame, frame + 11);
}

class NodeListTest : public PeerTest {};

class BusNodeListTest : public PeerTest, public ::testing::WithParamInterface<Echo> {};

// The list must come out the same whether the adapter echoes each frame or not. Address is six hex
// digits and type is decimal. swversion is the version number to seven digits, then the letter,
// then the number to at least two digits: 0x003039, 'A', 5 gives 0012345A05, and '\0' shows as
// '?'. A node that never answers gets no swversion attribute.
TEST_P(BusNodeListTest, DiscoversNodesInOrderWithTheirVersions) {
    bus = std::make_unique<peer::BusPeer>(GetParam());
    bus->AddNode({0x563412, 2, true, 0x003039, 'A', 5});
    bus->AddNode({0x0A0B0C, 15, false});  // never answers its version query
    bus->AddNode({0x000001, 0, true, 9999999, 'z', 123});
    bus->AddNode({0x00ABCD, 7, true, 42, '\0', 0});  // a letter that text cannot hold
    ASSERT_EQ(1, BRENNIC_Open(bus->DevicePath().c_str()));

    const std::vector<Attributes> nodes = ParseNodeList(BRENNIC_GetXmlNodeList());
    const std::vector<Attributes> expected {
        {{"address", "563412"}, {"type", "2"}, {"swversion", "0012345A05"}},
        {{"address", "0A0B0C"}, {"type", "15"}},
        {{"address", "000001"}, {"type", "0"}, {"swversion", "9999999z123"}},
        {{"address", "00ABCD"}, {"type", "7"}, {"swversion", "0000042?00"}},
    };
    EXPECT_EQ(expected, nodes);
    // The host sends exactly one discovery broadcast to FFFFFF, then one 0x70 query per node, in
    // the order the nodes were announced.
    const std::vector<Bytes> sent {LogicalRequest(0x40, 0xFFFFFF), LogicalRequest(0x70, 0x563412),
                                   LogicalRequest(0x70, 0x0A0B0C), LogicalRequest(0x70, 0x000001),
                                   LogicalRequest(0x70, 0x00ABCD)};
    EXPECT_EQ(sent, bus->Frames());
}

INSTANTIATE_TEST_SUITE_P(Adapters, BusNodeListTest, ::testing::Values(Echo::kExact, Echo::kNone),
                         [](const auto& instance) { return instance.param == Echo::kExact ? "Echoing" : "Silent"; });

// A version reply counts only if it comes from the queried node. A skips B's reply and takes its
// own, 1A01. C hears only B's reply and so gets no version. B, queried itself, gives its default
// 2B02.
TEST_F(NodeListTest, OnlyAVersionReplyFromTheQueriedNodeCounts) {
    OpenPeer();
    bus->AddNode({0x00000A, 1, true, 1, 'A', 1});
    bus->AddNode({0x00000B, 1, true, 2, 'B', 2});
    bus->AddNode({0x00000C, 1, true, 3, 'C', 3});
    // A hears B's reply first, then its own; C hears only B's.
    bus->Answer(0x70, {Joined({peer::VersionReply(0x00000B, 7, 'X', 7), peer::VersionReply(0x00000A, 1, 'A', 1)})},
                0x00000A);
    bus->Answer(0x70, {peer::VersionReply(0x00000B, 8, 'Y', 8)}, 0x00000C);
    const std::vector<Attributes> nodes = ParseNodeList(BRENNIC_GetXmlNodeList());
    const std::vector<Attributes> expected {
        {{"address", "00000A"}, {"type", "1"}, {"swversion", "0000001A01"}},
        {{"address", "00000B"}, {"type", "1"}, {"swversion", "0000002B02"}},
        {{"address", "00000C"}, {"type", "1"}},
    };
    EXPECT_EQ(expected, nodes);
}

struct WaitEnder {
    const char* name;
    Bytes frame;
};

class VersionWaitTest : public PeerTest, public ::testing::WithParamInterface<WaitEnder> {};

// Any frame from the queried node ends its wait, whether it is a version reply of length 15 (the
// usual reply has 16 bytes) or message 0x55. The good reply that follows comes too late, so the
// node is listed without a version.
TEST_P(VersionWaitTest, AnyFrameFromTheQueriedNodeEndsTheWait) {
    OpenPeer();
    bus->AddNode({0x123456, 3});
    // A good reply right behind shows whether the wait really ended.
    bus->Answer(0x70, {Joined({GetParam().frame, peer::VersionReply(0x123456, 1, 'A', 1)})});
    const std::vector<Attributes> expected {{{"address", "123456"}, {"type", "3"}}};
    EXPECT_EQ(expected, ParseNodeList(BRENNIC_GetXmlNodeList()));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, VersionWaitTest,
    ::testing::Values(WaitEnder {"VersionReplyOfLength15", peer::VersionReply(0x123456, 5, 'B', 2, 15)},
                      WaitEnder {"OtherMessage", peer::WireFrame(0x55, 3, 0x123456, 0xFFFFFE, Bytes(5, 1))}),
    [](const auto& instance) { return std::string(instance.param.name); });

struct CollectionEnder {
    const char* name;
    Bytes frame;
};

class CollectionTest : public PeerTest, public ::testing::WithParamInterface<CollectionEnder> {};

// Collecting announcements stops at the first frame that is not a valid announcement, whether it
// is another message or one with a bad checksum. B is therefore never listed, though its
// announcement follows in the same burst.
TEST_P(CollectionTest, EndsAtTheFirstFrameThatIsNoAnnouncement) {
    OpenPeer();
    bus->AddNode({0x00000A, 2, true, 4, 'D', 4});
    bus->Answer(0x40, {Joined({peer::NodeAnnouncement(0x00000A, 2), GetParam().frame,
                               peer::NodeAnnouncement(0x00000B, 2)})});
    // B's late announcement is passed over while A's reply is awaited.
    const std::vector<Attributes> expected {{{"address", "00000A"}, {"type", "2"}, {"swversion", "0000004D04"}}};
    EXPECT_EQ(expected, ParseNodeList(BRENNIC_GetXmlNodeList()));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CollectionTest,
    ::testing::Values(CollectionEnder {"OtherMessage", peer::WireFrame(0x61, 2, 0x00000C, 0xFFFFFE)},
                      CollectionEnder {"BadChecksum", peer::CorruptByte(peer::NodeAnnouncement(0x00000C, 2), 4)}),
    [](const auto& instance) { return std::string(instance.param.name); });

// As the expectations show, the first bound caps the number of nodes listed. The second caps how
// many foreign frames are passed over while a node's version reply is awaited.
TEST_F(NodeListTest, BoundsStopABusThatKeepsTalking) {
    OpenPeer();
    for (std::uint32_t address = 1; address <= 3; ++address) bus->AddNode({address, 1, true, address, 'V', 0});
    const std::vector<Attributes> twoOfThree = ParseNodeList(BusNodeListText({2, 64}));
    ASSERT_EQ(2u, twoOfThree.size());
    EXPECT_EQ(3u, twoOfThree[1].size()) << "the node beyond the bound is passed over, not mistaken";

    // Five foreign frames before the node's own reply.
    Bytes chatter;
    // These are five announcements from node 0000FF, none of them from the queried node.
    for (int i = 0; i < 5; ++i) chatter = Joined({chatter, peer::NodeAnnouncement(0x0000FF, 1)});
    bus->Answer(0x70, {Joined({chatter, peer::VersionReply(0x000001, 1, 'V', 0)})}, 0x000001);
    // A bound of six outlasts the five foreign frames, so node 1 keeps its swversion. A bound of
    // three does not, so node 1 is left with only address and type.
    const std::vector<Attributes> patient = ParseNodeList(BusNodeListText({3, 6}));
    ASSERT_EQ(3u, patient.size());
    EXPECT_EQ(3u, patient[0].size());
    const std::vector<Attributes> impatient = ParseNodeList(BusNodeListText({3, 3}));
    ASSERT_EQ(3u, impatient.size());
    EXPECT_EQ(2u, impatient[0].size()) << "gave up after three foreign frames";
}

// With no port and no virtual mode, the call must return at once with an empty list that still
// begins with the UTF-8 declaration.
TEST_F(NodeListTest, NoPortAndNoVirtualModeGivesAnEmptyList) {
    const Stopwatch watch;
    const std::string text = BRENNIC_GetXmlNodeList();
    EXPECT_LT(watch.WallMs(), kSlackMs);
    EXPECT_TRUE(ParseNodeList(text).empty());
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// Moves the staged virtualnodelist.xml aside for the test and puts it back.
class VirtualNodeListTest : public ::testing::Test {
protected:
    // Opening "TEST" must return 1. The tests below then get their node list from the file at
    // path, which each test writes or leaves absent.
    void SetUp() override {
        path = ExecutableDirectory() + "/Profiles/virtualnodelist.xml";
        backup = path + ".link-test-backup";
        std::error_code ignored;
        // A run killed mid-test leaves the backup behind: put it back first.
        if (!std::filesystem::exists(path, ignored) && std::filesystem::exists(backup, ignored))
            std::filesystem::rename(backup, path);
        hadFile = std::filesystem::exists(path, ignored);
        if (hadFile) std::filesystem::rename(path, backup);
        ASSERT_EQ(1, BRENNIC_Open("TEST"));
    }
    // The link is reset before the file is touched. remove_all clears whatever the test left at
    // the path, be it a file, a FIFO or a directory, before the saved file is moved back.
    void TearDown() override {
        ResetLink();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        if (hadFile) std::filesystem::rename(backup, path);
    }
    // The file is written in binary mode, so every byte reaches the file unchanged.
    void Write(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string path;
    std::string backup;
    bool hadFile = false;
};

// Text that is not XML, holding a control byte, non-ASCII bytes and a CR LF, must come back
// exactly, so the file is passed on without being parsed.
TEST_F(VirtualNodeListTest, PassesTheFileOnByteForByte) {
    const std::string bytes = "not a node list <\x01 \xE9\xC3\xA9>\r\n";
    Write(bytes);
    EXPECT_EQ(bytes, std::string(BRENNIC_GetXmlNodeList()));
}

// A file twice the result buffer's size comes back cut to exactly kMaxResultText characters.
TEST_F(VirtualNodeListTest, CutsAHugeFileToTheResultBuffer) {
    Write(std::string(2 * kResultBufferSize, 'n'));
    EXPECT_EQ(kMaxResultText, std::strlen(BRENNIC_GetXmlNodeList()));
}

// An absent path, a FIFO and a directory each give the empty list. The FIFO case also checks that
// the call returns instead of blocking on an open with no writer.
TEST_F(VirtualNodeListTest, NoRegularFileGivesTheEmptyList) {
    EXPECT_EQ(kEmptyListText, std::string(BRENNIC_GetXmlNodeList())) << "absent";
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    EXPECT_EQ(kEmptyListText, std::string(BRENNIC_GetXmlNodeList())) << "a FIFO must not hang";
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(kEmptyListText, std::string(BRENNIC_GetXmlNodeList())) << "a directory";
}

}  // namespace
}  // namespace brennic::test
