// A stream of frames may take its profile files as unchanged for a while;
// by default, and once the trust ends, every lookup sees the file as it is.
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/profiles.h"
#include "codec/xml_support.h"
#include "temp_dir.h"

namespace brennic {
namespace {

std::string NameOf90(const std::string& path) {
    const wxXmlNode* message = FindCachedMessage(path, 0x90);
    return message != nullptr ? XmlAttribute(message, "name", "") : "(none)";
}

// Restores the library's default for the tests that follow.
struct TrustFor {
    explicit TrustFor(std::chrono::milliseconds period) { TrustProfileFilesFor(period); }
    ~TrustFor() { TrustProfileFilesFor(std::chrono::milliseconds(0)); }
};

TEST(ProfileTrust, AnEditCountsOnlyOnceTheTrustEnds) {
    test::TempDir dir;
    const std::string path = dir.Write("p.xml", R"(<profile><message msg="90" name="before"/></profile>)");
    const std::string missing = (std::filesystem::path(path).parent_path() / "later.xml").string();
    {
        TrustFor trust(std::chrono::hours(1));
        EXPECT_EQ(NameOf90(path), "before");
        EXPECT_EQ(NameOf90(missing), "(none)");
        dir.Write("p.xml", R"(<profile><message msg="90" name="after, longer"/></profile>)");
        dir.Write("later.xml", R"(<profile><message msg="90" name="here now"/></profile>)");
        EXPECT_EQ(NameOf90(path), "before");
        EXPECT_EQ(NameOf90(missing), "(none)");
    }
    EXPECT_EQ(NameOf90(path), "after, longer");
    EXPECT_EQ(NameOf90(missing), "here now");
    std::filesystem::remove(missing);
    EXPECT_EQ(NameOf90(missing), "(none)");
}

}  // namespace
}  // namespace brennic
