// Everyday mistakes at the command line of brennic and brennic-sim, each
// with the help or the warning it gets and its exit code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "child_process.h"
#include "codec/temp_dir.h"

namespace brennic {
namespace {

using test::Background;
using test::RunProgram;
using test::RunResult;

// BRENNIC_TOOL_PATH and BRENNIC_SIM_PATH must be defined when this file is compiled; they give the
// paths of the two programs run here.
const std::string kTool = BRENNIC_TOOL_PATH;
const std::string kSim = BRENNIC_SIM_PATH;
// Each command here must answer all three ways of asking for help in the first test.
const char* const kCommands[] = {"encode", "decode",    "ports",          "send",    "nodes",
                                  "monitor", "dissector", "sigrok-decoder", "line-vcd"};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs with a fresh, empty working folder; empty when the program left it
// so, else the names it wrote there.
std::string WrittenByRun(const std::string& program, const std::vector<std::string>& args, RunResult& run) {
    // current_path is process-wide, so it is set for this run only and restored at once;
    // RunProgram's own temporary files live in /tmp and never show in the listing.
    test::TempDir folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    run = RunProgram(program, args);
    std::filesystem::current_path(previous);
    std::string written;
    // Each name is followed by a space, so a single file a gives "a ".
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) written += entry.path().filename().string() + " ";
    return written;
}

// The help's last paragraph gives one or two examples.
bool EndsWithExamples(const std::string& help) {
    // Trailing newlines go first, so the last "\n\n" is the break before the last paragraph. That
    // paragraph must start with the seven characters "example", as "examples" also does, so a help
    // text of one paragraph fails.
    std::string text = help;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t paragraph = text.rfind("\n\n");
    return paragraph != std::string::npos && text.compare(paragraph + 2, 7, "example") == 0;
}

TEST(CliHelp, EveryFormOfAskingShowsTheCommandsHelpAndWritesNothing) {
    for (const char* command : kCommands) {
        const std::string usage = std::string("usage: brennic ") + command;
        const std::vector<std::vector<std::string>> asks = {{command, "-h"}, {command, "--help"}, {"help", command}};
        for (const std::vector<std::string>& ask : asks) {
            RunResult run;
            // An empty folder makes any file written while asking for help show up here.
            EXPECT_EQ(WrittenByRun(kTool, ask, run), "") << ask[0] << " " << ask[1];
            EXPECT_EQ(run.status, 0) << ask[0] << " " << ask[1] << ": " << run.err;
            // rfind from position 0 can only match at the start, so the output must begin with the
            // usage line.
            EXPECT_EQ(run.out.rfind(usage, 0), 0u) << ask[0] << " " << ask[1] << ": " << run.out;
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(EndsWithExamples(run.out)) << run.out;
        }
    }
    for (const char* ask : {"-h", "--help"}) {
        RunResult run;
        EXPECT_EQ(WrittenByRun(kSim, {ask}, run), "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("usage: brennic-sim", 0), 0u) << run.out;
        EXPECT_TRUE(EndsWithExamples(run.out)) << run.out;
    }
    const RunResult general = RunProgram(kTool, {"--help"});
    EXPECT_TRUE(EndsWithExamples(general.out)) << general.out;
    // A value that reads "-h" stays a value.
    const RunResult format = RunProgram(kTool, {"encode", "--format", "-h##"}, R"(<message msg="40"/>)");
    EXPECT_EQ(format.status, 0) << format.err;
    EXPECT_EQ(format.out.rfind("-hBF", 0), 0u) << format.out;
}

// One mistake: a label for failure messages, the arguments, standard input and the exit code
// expected.
struct Mistake {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;  // a part of standard output ("" for none expected)
    std::string err;  // a part of standard error; "" for an empty one
};

// A decoded version header left open, so each case appends its own field and the closing tag.
const std::string kDecodedVersion =
    R"(<message msg="71" sourcenodetype="2" sourceaddress="1A2B3C" destinationaddress="FFFFFE">)";

TEST(CliMistakes, EachGetsTheAnswerTheUserNeeds) {
    // Expected exit codes are 2 for help about an unknown command, 0 when the encoder only warns
    // and still writes the frame, and 1 for XML that is not well-formed or a port that does not
    // exist. With --each-line a warning names the line its message came from, counting from 1.
    const Mistake mistakes[] = {
        {"help for no command", {"help", "frobnicate"}, "", 2, "", "brennic: no command 'frobnicate' to tell about"},
        {"misspelt header attribute", {"encode"}, R"(<message msg="40" destinationadress="000002"/>)", 0,
         "BF F4 FF FF FF FF FF FF FF 08 AC",
         "brennic: warning: message attribute destinationadress is neither read by the encoder nor written by the "
         "decoder; it was ignored\n"},
        {"misspelt field attribute", {"encode"},
         kDecodedVersion + R"(<field name="Revision index" type="8-bits" valeu="05"/></message>)", 0, "",
         "warning: field 1 (Revision index) attribute valeu is neither read by the encoder nor written by the decoder"},
        {"field the profile does not define", {"encode"},
         kDecodedVersion + R"(<field name="Sofware number" type="24-bits" value="003039"/></message>)", 0,
         "8E F1 DF C3 D4 E5 01 00 00 C6 CF FF 07 6F",
         "warning: field 1 (Sofware number) is not a field of POST_NODE_VERSION in BrennicMessages_R0.7.xml"},
        {"misspelt attribute, one message a line", {"encode", "--each-line"},
         "<message msg=\"40\"/>\n<message msg=\"40\" destinatonaddress=\"1\"/>\n", 0, "",
         "brennic: warning: line 2: message attribute destinatonaddress is neither read"},
        {"field the profile does not define, one message a line", {"encode", "--each-line"},
         kDecodedVersion + R"(<field name="Revision index" type="8-bits" value="05"/></message>)" + "\n" +
             kDecodedVersion + R"(<field name="Revision indx" type="8-bits" value="05"/></message>)" + "\n",
         0, "", "brennic: warning: line 2: field 1 (Revision indx) is not a field of POST_NODE_VERSION"},
        {"misspelt field attribute, one message a line", {"encode", "--each-line"},
         kDecodedVersion + R"(<field name="Revision index" type="8-bits" vlaue="05"/></message>)" + "\n", 0, "",
         "brennic: warning: line 1: field 1 (Revision index) attribute vlaue is neither read"},
        {"misspelt attribute sent", {"send", "--port", "TEST"}, R"(<message msg="40" destinationadress="000002"/>)",
         0, "sent: BF F4 FF FF FF FF FF FF FF 08 AC", "message attribute destinationadress is neither read"},
        {"XML error", {"encode"}, "<message msg=\"40\">\n<field></message>", 1, "",
         "brennic: the input is not well-formed XML (line 2, column 10: mismatched tag)\n"},
        {"XML error, one message a line", {"encode", "--each-line"}, "<message msg=\"40\">\n", 1, "",
         "line 1: not well-formed XML (line 1, column 19: no element found)"},
        {"XML error sent", {"send", "--port", "TEST"}, "<message msg=\"40\"/><x/>", 1, "",
         "not well-formed XML (line 1, column 20: junk after document element)"},
        {"port that is a relative path", {"send", "--port", "./no-such-port"}, "", 1, "",
         "no such port: ./no-such-port"},
    };
    // out and err are matched as parts, and an empty out matches anything. An empty err instead
    // demands an empty standard error, so a stray warning fails that case.
    for (const Mistake& m : mistakes) {
        const RunResult run = RunProgram(kTool, m.args, m.input);
        EXPECT_EQ(run.status, m.status) << m.what << ": " << run.err;
        EXPECT_TRUE(Contains(run.out, m.out)) << m.what << ": " << run.out;
        if (m.err.empty()) {
            EXPECT_EQ(run.err, "") << m.what;
        } else {
            EXPECT_TRUE(Contains(run.err, m.err)) << m.what << ": " << run.err;
        }
    }
}

// What the decoder writes is what the encoder takes without a word.
TEST(CliMistakes, ADecodedMessageFedBackIsSilent) {
    // Each frame must come back byte for byte after decode and then encode, both from one XML
    // document and from one line.
    const char* const frames[] = {
        "BF F4 FF FE FF FF FD FF FF 08 A9",
        "8E EF DF C3 D4 E5 01 00 00 C6 CF FF BE FA 09 25",
        "9E ED DF C3 D4 E5 01 00 00 B4 96 8B 9C 97 9A 91 09 1A",
        "9C E7 DF C3 D4 E5 01 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF 11 D2",
    };
    for (const char* frame : frames) {
        const RunResult decoded = RunProgram(kTool, {"decode", frame});
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        const RunResult encoded = RunProgram(kTool, {"encode"}, decoded.out);
        EXPECT_EQ(encoded.status, 0);
        // Every byte is printed followed by a space, hence the frame ends in " \n".
        EXPECT_EQ(encoded.out, std::string(frame) + " \n");
        EXPECT_EQ(encoded.err, "") << frame;
        // Taking everything after the declaration's "?>" and turning newlines into spaces makes
        // the whole message one line for --each-line.
        std::string line = decoded.out.substr(decoded.out.find("?>") + 2);
        for (char& c : line) c = c == '\n' ? ' ' : c;
        const RunResult lines = RunProgram(kTool, {"encode", "--each-line"}, line + "\n");
        EXPECT_EQ(lines.out, std::string(frame) + " \n");
        EXPECT_EQ(lines.err, "") << frame;
    }
}

TEST(CliMistakes, TheSimulatorRefusesNodesAndFaultsItCannotSimulate) {
    test::TempDir dir;
    const struct {
        const char* node;
        std::vector<std::string> more;
        const char* err;
    } cases[] = {
        {R"(<node address="ZZ" type="2"/>)", {}, "node 1: address=\"ZZ\" is not a hexadecimal address"},
        {R"(<node address="1A2B3C" type="two"/>)", {}, "node 1: type=\"two\" is not a decimal node type"},
        {R"(<node address="1A2B3C" type="16"/>)", {}, "node 1: type=\"16\" is not a decimal node type from 0 to 15"},
        {R"(<node address="1000000" type="2"/>)", {}, "address=\"1000000\" is not a hexadecimal address of at most 6"},
        {R"(<node address="1A2B3C" type="2" group="G"/>)", {}, "group=\"G\" is not a hexadecimal group index"},
        {R"(<node address="1A2B3C" type="2"/>)", {"--silent", "999999"}, "--silent 999999: no node of "},
    };
    for (const auto& c : cases) {
        // The same nodes.xml is rewritten for each case; every file holds one node, so every error
        // names node 1.
        const std::string nodes = dir.Write("nodes.xml", std::string("<nodelist>") + c.node + "</nodelist>");
        std::vector<std::string> args = {"--fast", "--nodes", nodes};
        // The last case adds a --silent address that no node in the file has.
        args.insert(args.end(), c.more.begin(), c.more.end());
        // A refused configuration must end with 2 within 5 seconds and print nothing to standard
        // output.
        const RunResult run = RunProgram(kSim, args, "", 5000);
        EXPECT_EQ(run.status, 2) << c.node << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.node;
        EXPECT_TRUE(Contains(run.err, c.err)) << c.node << ": " << run.err;
    }
}

// The simulator's --link makes exactly such a path; the tool finds it.
TEST(CliPorts, APortNameWithASlashIsAPathRelativeOrNot) {
    test::TempDir dir;
    const std::filesystem::path link = dir.Path() / "bus";
    // The link's path relative to the current folder must hold a slash and not start with one, the
    // form this test is about.
    const std::string relative = std::filesystem::relative(link, std::filesystem::current_path()).string();
    ASSERT_NE(relative.find('/'), std::string::npos);
    ASSERT_NE(relative[0], '/');
    Background sim(kSim, {"--fast", "--link", relative});
    // The tool connects only after the simulator's first output line; an empty line means it did
    // not come up within 5 seconds.
    ASSERT_FALSE(sim.ReadLine(5000).empty()) << sim.Error();
    const RunResult run = RunProgram(kTool, {"nodes", "--port", relative});
    EXPECT_EQ(run.status, 0) << run.err;
    // No --nodes file is given, yet the list must show these two addresses, each followed by its
    // type.
    EXPECT_TRUE(Contains(run.out, "1A2B3C   2")) << run.out;
    EXPECT_TRUE(Contains(run.out, "5F00A1   5")) << run.out;
    // The tool must report the relative path it was given, unchanged.
    EXPECT_TRUE(Contains(run.err, "discovering nodes on " + relative)) << run.err;
}

}  // namespace
}  // namespace brennic
