// Which Profiles folder the library reads: the one a caller names, the one
// beside the executable, the working directory's, and the installed one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "brennic.h"
#include "bus_peer.h"
#include "codec/profiles.h"
#include "codec/profiles_folder.h"
#include "codec/shared_data_folder.h"
#include "codec/temp_dir.h"
#include "codec/xml_support.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

// Runs the test body in another working directory and always comes back.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

std::string NameOf(const char* text) {
    const XmlDocumentPtr document = ParseXmlBytes(text);
    return document ? XmlAttribute(document->GetRoot(), "name", "<none>") : "<not xml>";
}

// A Profiles folder of its own: every file the library looks up by name,
// each with a name that shows where it came from.
class NamedProfilesFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = (dir_.Path() / "mine").string();
        dir_.Write("mine/RS485_Pallmera30_R0.0.xml",
                   R"(<profile application="Mine"><g><message msg="90" name="MINE_STATUS"/></g></profile>)");
        dir_.Write("mine/BrennicMessages_R0.7.xml", R"(<standard><message msg="61" name="MINE_LABEL"/></standard>)");
        dir_.Write("mine/virtualnodelist.xml", R"(<nodelist><node address="ABCDEF" type="2"/></nodelist>)");
        dir_.Write("mine/only-here.xml", R"(<profile application="OnlyHere"/>)");
    }
    void TearDown() override {
        BRENNIC_SetProfilesFolder(nullptr);
        BRENNIC_Close();
    }
    test::TempDir dir_;
    std::string folder_;
};

TEST_F(NamedProfilesFolderTest, ServesEveryLookupWhateverTheWorkingDirectory) {
    {
        InFolder inside(dir_.Path());
        ASSERT_EQ(BRENNIC_SetProfilesFolder("mine"), 1);  // relative to this working directory
    }
    InFolder elsewhere("/");
    EXPECT_EQ(NodeTypeProfilePath(2), fs::canonical(folder_).string() + "/RS485_Pallmera30_R0.0.xml");
    EXPECT_NE(std::string(BRENNIC_GetProfile("only-here.xml")).find("OnlyHere"), std::string::npos);
    ASSERT_EQ(BRENNIC_Open("TEST"), 1);
    EXPECT_NE(std::string(BRENNIC_GetXmlNodeList()).find("ABCDEF"), std::string::npos);

    peer::BusPeer bus(peer::Echo::kExact);
    ASSERT_TRUE(bus.Ready());
    ASSERT_EQ(BRENNIC_Open(bus.DevicePath().c_str()), 1);
    bus.Answer(0x80, peer::Reply{peer::WireFrame(0x90, 2, 0x1A2B3C, 0xFFFFFE, {1})});
    EXPECT_EQ(NameOf(BRENNIC_SendFrameXml(R"(<message msg="80" destinationaddress="1A2B3C"/>)")), "MINE_STATUS");
    bus.Answer(0x42, peer::Reply{peer::WireFrame(0x61, 2, 0x1A2B3C, 0xFFFFFE, {'K'})});
    EXPECT_EQ(NameOf(BRENNIC_SendFrameXml(R"(<message msg="42" destinationaddress="1A2B3C"/>)")), "MINE_LABEL");
}

TEST_F(NamedProfilesFolderTest, WhatIsNoFolderIsRefusedAndTheSettingKept) {
    ASSERT_EQ(BRENNIC_SetProfilesFolder(folder_.c_str()), 1);
    const std::string file = dir_.Write("plain.txt", "x");
    for (const std::string& bad : {std::string("/brennic-no-such-folder"), file, folder_ + "/only-here.xml"}) {
        EXPECT_EQ(BRENNIC_SetProfilesFolder(bad.c_str()), 0) << bad;
    }
    EXPECT_EQ(ProgramProfilesFolder(), fs::canonical(folder_).string());
}

TEST_F(NamedProfilesFolderTest, NullOrEmptyReturnsToTheDefaultLookup) {
    const std::string beside = ExecutableDirectory() + "/Profiles";
    for (const char* reset : {static_cast<const char*>(nullptr), ""}) {
        ASSERT_EQ(BRENNIC_SetProfilesFolder(folder_.c_str()), 1);
        EXPECT_EQ(BRENNIC_SetProfilesFolder(reset), 1);
        EXPECT_EQ(ProgramProfilesFolder(), beside);
        EXPECT_EQ(NodeTypeProfilePath(5), beside + "/RS485_QUORRA_TRANSMITTER_R0.3.xml");
    }
}

// Without a Profiles folder in the working directory, the lookups that
// follow it use the executable's, as a program started elsewhere needs.
TEST(WorkingProfilesFolder, FallsBackWhenTheWorkingDirectoryHasNone) {
    test::TempDir empty;
    InFolder inside(empty.Path());
    EXPECT_EQ(WorkingProfilesFolder(), ExecutableDirectory() + "/Profiles");
    EXPECT_NE(std::string(BRENNIC_GetProfile("BrennicMessages_R0.7.xml")).find("GET_NODE_ADDR"), std::string::npos);
    fs::create_directory("Profiles");
    EXPECT_EQ(WorkingProfilesFolder(), "./Profiles");
    EXPECT_STREQ(BRENNIC_GetProfile("BrennicMessages_R0.7.xml"), "");
}

// An installed layout: <prefix>/bin without Profiles, and
// <prefix>/share/brennic/Profiles with the sample profiles.
TEST(SharedDataFolder, AnInstalledProgramFindsTheSharedProfiles) {
    test::TempDir prefix;
    fs::create_directories(prefix.Path() / "bin");
    const std::string bin = (prefix.Path() / "bin").string();
    const std::string shared = fs::canonical(prefix.Path()).string() + "/share/brennic";

    EXPECT_EQ(SharedDataFolder(bin).substr(0, 1), "/");  // the configured one, absolute
    EXPECT_EQ(ProfilesFolderFor(bin), bin + "/Profiles");  // nowhere: the usual place, for messages

    fs::create_directories(shared + "/Profiles");
    EXPECT_EQ(SharedDataFolder(bin), shared);
    EXPECT_EQ(ProfilesFolderFor(bin), shared + "/Profiles");

    fs::create_directories(bin + "/Profiles");  // beside the program still comes first
    EXPECT_EQ(ProfilesFolderFor(bin), bin + "/Profiles");
}

}  // namespace
}  // namespace brennic
