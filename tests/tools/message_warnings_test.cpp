// The quick look at a message line may skip the full warning check only
// when that check has nothing to say, entities or not.
#include <gtest/gtest.h>

#include "codec/xml_support.h"
#include "message_warnings.h"

namespace brennic::cli {
namespace {

const char kProfiles[] = "Profiles";  // the sample profiles beside the programs

std::string Label(const char* value, const char* name = "Node label", const char* type = "string") {
    return std::string("<message msg=\"41\" ack=\"1\" sourceaddress=\"FFFFFE\" destinationaddress=\"1A2B3C\" "
                       "destinationnodetype=\"2\"><field name=\"") +
           name + "\" type=\"" + type + "\" size=\"16\" value=\"" + value + "\"/></message>";
}

TEST(QuickWarningCheck, SkipsTheTreeOnlyWhenTheFullCheckIsSilent) {
    const std::string lines[] = {
        Label("Bed &amp; breakfast"),
        Label("&lt;&gt;&quot;&apos;&amp;"),
        Label("&#x41;&#66;"),
        Label("&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;"),
        Label("plain", "Node&#x20;label"),
        Label("plain", "Node &amp; label"),
        Label("plain", "Node label", "str&#105;ng"),
        Label("x", "Node label", "8&#45;bits"),
        "<message msg=\"48\" ack=\"0\" sourceaddress=\"FFFFFE\" destinationaddress=\"1A2B3C\">"
        "<field type=\"8-bits\" value=\"&#x31;2\"/><field type=\"char\" value=\"&amp;\"/>"
        "<field type=\"char\" value=\"&amp;&amp;\"/></message>",
        "<message msg=\"&#x34;8\" description=\"a &amp; b\" sourceaddress=\"FFFFFE\" destinationaddress=\"1A2B3C\"/>",
    };
    for (const std::string& line : lines) {
        const XmlDocumentPtr document = ParseXmlBytes(line);
        ASSERT_NE(document, nullptr) << line;
        const std::vector<std::string> warnings = MessageWarnings(document->GetRoot(), kProfiles);
        EXPECT_TRUE(MayNeedMessageWarnings(line, kProfiles) || warnings.empty())
            << line << "\nfirst warning: " << (warnings.empty() ? "" : warnings[0]);
    }
}

TEST(QuickWarningCheck, TakesEntitiesInTextValuesWithoutTheTree) {
    EXPECT_FALSE(MayNeedMessageWarnings(Label("Bed &amp; breakfast"), kProfiles));
    // One character too many once the entities are read: the full check says so.
    const std::string tooLong = Label("&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;");
    EXPECT_TRUE(MayNeedMessageWarnings(tooLong, kProfiles));
    EXPECT_FALSE(MessageWarnings(ParseXmlBytes(tooLong)->GetRoot(), kProfiles).empty());
}

}  // namespace
}  // namespace brennic::cli
