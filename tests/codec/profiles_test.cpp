/*
 * Tests how a frame picks a message definition from its standard and application profiles by
 * identifier, and how a lookup inside one profile breaks ties and copies nodes. It also covers
 * unreadable profiles, the node-type table, and reading a cached profile again after it changes on
 * disk. ProfileLookupTest writes both profiles into a temporary folder before each test, so every
 * lookup reads real files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "codec/profiles.h"
#include "codec_test_util.h"
#include "temp_dir.h"

namespace brennic {
namespace {

using test::Attr;

class ProfileLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_.SetStandardProfile(dir_.Write("standard.xml", R"(<standard>
              <message msg="40" name="S40"/><message msg="7F" name="S7F"/><message msg="3F" name="S3F"/>
              <message msg="80" name="S80"/><message msg="170" name="low byte 70"/></standard>)"));
        frame_.SetApplicationProfile(dir_.Write("application.xml", R"(<profile><g>
              <message msg="3F" name="A3F"/><message msg="80" name="A80"/><message msg="FF" name="AFF"/>
              <message msg="40" name="A40"/><message msg="7F" name="A7F"/>
              <message msg="21" name="first"/><message msg="21" name="second"/>
              <message msg="22" name="outer"><message msg="0x22" name="inner"/></message>
              <message name="no msg"/>
              <message msg="31zz" name="leading digits"/></g></profile>)"));
    }
    std::string NameOf(std::uint8_t id) {
        const std::unique_ptr<wxXmlNode> node = frame_.FindMessageDefinition(id);
        return node ? Attr(node.get(), "name") : "<none>";
    }
    test::TempDir dir_;
    VondraV3Frame frame_{wxXmlDocument()};
};

// The expected names show 0x40 through 0x7F coming from the standard profile and the identifiers
// on either side coming from the application profile, even where both profiles define the same
// msg.
TEST_F(ProfileLookupTest, IdentifierChoosesTheProfile) {
    EXPECT_EQ(NameOf(0x3F), "A3F");
    EXPECT_EQ(NameOf(0x40), "S40");
    EXPECT_EQ(NameOf(0x7F), "S7F");
    EXPECT_EQ(NameOf(0x80), "A80");
    EXPECT_EQ(NameOf(0xFF), "AFF");
}

// msg 170 matches 0x70 through its low byte, a message with no msg attribute matches 0x00, and
// "31zz" matches 0x31 by its leading digits. A nested message comes after its parent in document
// order, so "inner" beats "outer".
TEST_F(ProfileLookupTest, LastMatchInDocumentOrderWinsAtAnyDepth) {
    EXPECT_EQ(NameOf(0x21), "second");
    EXPECT_EQ(NameOf(0x22), "inner");
    EXPECT_EQ(NameOf(0x70), "low byte 70");
    EXPECT_EQ(NameOf(0x00), "no msg");
    EXPECT_EQ(NameOf(0x31), "leading digits");
    EXPECT_EQ(NameOf(0x99), "<none>");
}

// FindMessageDefinition returns an owned copy: the copy of "second" has no next sibling, and
// FindMessageInProfile's copy of "inner" has no children.
TEST_F(ProfileLookupTest, CopyHoldsDescendantsButNotSiblings) {
    const std::unique_ptr<wxXmlNode> outer = frame_.FindMessageDefinition(0x21);
    EXPECT_EQ(outer->GetNext(), nullptr);
    const std::unique_ptr<wxXmlNode> nested = FindMessageInProfile(frame_.ApplicationProfile(), 0x22);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetChildren(), nullptr);
}

// An empty path, a file that fails to parse, a folder and a missing file all give no definition.
// 0x21 exists in no standard profile, so nothing can stand in for the failed application profile.
TEST_F(ProfileLookupTest, UnreadableProfilesGiveNoDefinition) {
    frame_.SetApplicationProfile("");
    EXPECT_EQ(NameOf(0x21), "<none>");
    frame_.SetApplicationProfile(dir_.Write("broken.xml", "<profile><message msg=\"21\"></profile>"));
    EXPECT_EQ(NameOf(0x21), "<none>");
    frame_.SetApplicationProfile(dir_.Path().string());
    EXPECT_EQ(NameOf(0x21), "<none>");
    frame_.SetApplicationProfile((dir_.Path() / "missing.xml").string());
    EXPECT_EQ(NameOf(0x21), "<none>");
}

// Node types 2, 4 and 5 map to named files in the Profiles folder beside the executable, and every
// other type tried falls back to UNKNOWN_NODE.xml. ExecutableDirectory carries no trailing slash,
// so the folder path adds its own.
TEST(NodeTypeProfiles, FollowTheTableBesideTheExecutable) {
    const std::string folder = ExecutableDirectory() + "/Profiles/";
    EXPECT_EQ(NodeTypeProfilePath(2), folder + "RS485_Pallmera30_R0.0.xml");
    EXPECT_EQ(NodeTypeProfilePath(4), folder + "RS485_4VONDRA_INTERFACE_R0.3.xml");
    EXPECT_EQ(NodeTypeProfilePath(5), folder + "RS485_QUORRA_TRANSMITTER_R0.3.xml");
    for (unsigned type : {0u, 1u, 3u, 6u, 15u}) {
        EXPECT_EQ(NodeTypeProfilePath(type), folder + "UNKNOWN_NODE.xml") << type;
    }
    EXPECT_NE(ExecutableDirectory().back(), '/');
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

TEST(ProfileCache, AProfileChangedOnDiskIsReadAgain) {
    test::TempDir dir;
    const std::string path = dir.Write("p.xml", R"(<profile><message msg="90" name="before"/></profile>)");
    EXPECT_EQ(test::Attr(FindMessageInProfile(path, 0x90).get(), "name"), "before");
    // Same size, new content: told apart by the modification time.
    dir.Write("p.xml", R"(<profile><message msg="90" name="after!"/></profile>)");
    // The access time is set to now and the modification time to one second after the epoch. The
    // rewritten file has the same size as before, so only this timestamp tells it apart from the
    // cached one.
    struct timespec times[2] = {{0, UTIME_NOW}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(test::Attr(FindMessageInProfile(path, 0x90).get(), "name"), "after!");
    // A truncated file and then a removed file both give no definition, not the earlier cached
    // one.
    dir.Write("p.xml", "<profile>");
    EXPECT_EQ(FindMessageInProfile(path, 0x90), nullptr);
    std::filesystem::remove(path);
    EXPECT_EQ(FindMessageInProfile(path, 0x90), nullptr);
}

}  // namespace
}  // namespace brennic
