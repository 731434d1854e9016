/*
 * Shared helpers for the brennic subcommands: parsing their arguments, printing errors and
 * warnings, reading bounded input, parsing hex bytes, checking profile folders and opening ports.
 * The CommandSpec form of Arguments::Parse rewrites short option names to long ones, then hands
 * off to the list-based Parse, which fills the option pairs and operands that Has, Value and
 * Values read. Warn and Fail flush standard output before writing to stderr, so the two streams
 * keep their order. ReadMessageInput layers the XML parse and the <message> root check on
 * ReadInput. OpenPort and OpenListeningPort share OpenWith, which checks that the port exists
 * before it installs the trace handler and opens the port.
 */
#include "cli.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string_view>

#include "brennic.h"
#include "codec/host_files.h"
#include "brennic_version.h"
#include "codec/frame.h"
#include "codec/frame_format.h"
#include "codec/profiles.h"
#include "codec/profiles_folder.h"
#include "link/serial_link.h"
#include "host.h"
#include "link/serial_port.h"
#include "option_table.h"
#include "standard_output.h"

namespace brennic::cli {
namespace {
// Only the pointer is kept, so a name passed to SetProgramName must stay valid for as long as
// errors may be printed.
const char* programName = "brennic";
}  // namespace

// Options are stored as pairs in the order given and never deduplicated, so a repeated option
// appears once per use; "--port=COM3" splits into "--port" and "COM3".
bool Arguments::Parse(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                      const std::vector<std::string>& flagOptions, std::string& error) {
    auto known = [](const std::vector<std::string>& list, const std::string& name) {
        for (const std::string& item : list) {
            if (item == name) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // "-", "--" and any single-dash word count as operands here, because short names were
        // already rewritten by the CommandSpec overload.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            operands_.push_back(arg);
            continue;
        }
        std::string value;
        const std::size_t equals = arg.find('=');
        const bool inlineValue = equals != std::string::npos;
        if (inlineValue) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        // A flag written with "=value" is not taken as a flag; unless the same name is also a
        // value option, it is reported as unknown.
        if (known(flagOptions, arg) && !inlineValue) {
            options_.emplace_back(arg, "");
        } else if (known(valueOptions, arg)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    error = "option " + arg + " needs a value";
                    return false;
                }
                value = args[++i];
            }
            options_.emplace_back(arg, value);
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

bool Arguments::Parse(const std::vector<std::string>& args, const CommandSpec& command, std::string& error) {
    std::vector<std::string> valueOptions;
    std::vector<std::string> flagOptions;
    // An option with a valueName takes a value; all others are flags.
    for (const OptionSpec& option : command.options) (option.valueName ? valueOptions : flagOptions).push_back(option.name);
    std::vector<std::string> spelt = args;
    // Only where an option may stand: a value that reads "-h" stays a value.
    for (std::size_t i = 0; i < spelt.size(); ++i) {
        for (const OptionSpec& option : command.options) {
            if (option.shortName && spelt[i] == option.shortName) {
                spelt[i] = option.name;
                break;
            }
            // The argument after a value option is skipped, so "--port -h" keeps "-h" as the port
            // instead of turning it into "--help"; "--port=-h" matches no name exactly and needs
            // no skip.
            if (option.valueName && spelt[i] == option.name) {
                ++i;
                break;
            }
        }
    }
    return Parse(spelt, valueOptions, flagOptions, error);
}

bool Arguments::Has(const std::string& option) const {
    for (const auto& item : options_) {
        if (item.first == option) return true;
    }
    return false;
}

// The last occurrence wins, because each match overwrites value; the fallback is returned only
// when the option is absent.
std::string Arguments::Value(const std::string& option, const std::string& fallback) const {
    std::string value = fallback;
    for (const auto& item : options_) {
        if (item.first == option) value = item.second;
    }
    return value;
}

std::vector<std::string> Arguments::Values(const std::string& option) const {
    std::vector<std::string> values;
    for (const auto& item : options_) {
        if (item.first == option) values.push_back(item.second);
    }
    return values;
}

bool ParseCount(const std::string& text, long& value) {
    // At most 18 digits keeps number below 10^18, so the accumulation cannot wrap a 64-bit long;
    // "0" and "000" fail the positive check, and "007" gives 7.
    if (text.empty() || text.size() > 18) return false;
    long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number <= 0) return false;
    value = number;
    return true;
}

void SetProgramName(const char* name) { programName = name; }

// Standard output may be held in its buffer: what it was given comes first.
void Warn(const std::string& message) {
    FlushStandardOutput();
    std::fprintf(stderr, "%s: warning: %s\n", programName, message.c_str());
}

int Fail(int code, const std::string& message) {
    FlushStandardOutput();
    std::fprintf(stderr, "%s: %s\n", programName, message.c_str());
    return code;
}

std::string VersionText() {
    return std::string(programName) + " " + BRENNIC_VERSION_STRING + "\n";
}

std::FILE* OpenInput(const std::string& name, std::string& error) {
    if (name.empty() || name == "-") return stdin;
    struct stat info {};
    std::FILE* file = nullptr;
    // stat comes before fopen so that directories and devices are refused; every failure gives the
    // same message.
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (file = std::fopen(name.c_str(), "rb")) == nullptr) {
        error = "cannot read " + name + ": not a readable file";
    }
    return file;
}

void CloseInput(std::FILE* file) {
    if (file != nullptr && file != stdin) std::fclose(file);
}

// Appends to content rather than replacing it, so callers pass it empty; if OpenInput fails, its
// error is returned unchanged.
bool ReadInput(const std::string& name, std::size_t limit, std::string& content, std::string& error) {
    std::FILE* file = OpenInput(name, error);
    if (file == nullptr) return false;
    const bool fromStandardInput = file == stdin;
    char chunk[65536];
    while (content.size() <= limit) {
        // Each read asks for at most limit + 1 - size bytes, so the content stops at limit + 1:
        // with limit 10, eleven bytes are read, then the loop ends.
        const std::size_t n = std::fread(chunk, 1, std::min(sizeof chunk, limit + 1 - content.size()), file);
        if (n == 0) break;
        content.append(chunk, n);
    }
    // Only a stream error counts as failure; reaching end of file, or stopping at the limit, is
    // success.
    const bool failed = std::ferror(file) != 0;
    CloseInput(file);
    if (failed) error = "cannot read " + (fromStandardInput ? std::string("the input") : name);
    return !failed;
}

XmlDocumentPtr ReadMessageInput(const std::string& name, std::string& error) {
    std::string text;
    if (!ReadInput(name, kMaxInputBytes, text, error)) return nullptr;
    // The limit + 1 bytes left by ReadInput are what reveal an oversized input here.
    if (text.size() > kMaxInputBytes) {
        error = "the input is larger than 64 MiB, the most a message text may be";
        return nullptr;
    }
    std::string problem;
    XmlDocumentPtr document = ParseXmlBytes(text, problem);
    if (!document) {
        error = "the input is not well-formed XML (" + problem + ")";
        return nullptr;
    }
    if (document->GetRoot()->GetName() != wxS("message")) {
        error = "the root element is <" + NarrowText(document->GetRoot()->GetName()) + ">, not <message>";
        return nullptr;
    }
    return document;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 'x' and 'X' count as part of a word so that "0x1F" stays a single token; a word such as "x1"
// keeps its 'x' and is then refused as not hexadecimal.
bool IsWordCharacter(char c) { return HexValue(c) >= 0 || c == 'x' || c == 'X'; }

}  // namespace

// Separators are any non-letters outside words; letters other than a-f and x are errors. A
// one-digit word gives one byte ("A" gives 0A), and longer words split into pairs ("BFF4" gives BF
// F4). Bytes are appended, and empty text succeeds with none.
bool ParseHexBytes(const std::string& text, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsWordCharacter(text[i])) {
            if (std::isalpha(static_cast<unsigned char>(text[i]))) {
                error = std::string("not a hexadecimal digit: '") + text[i] + "'";
                return false;
            }
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordCharacter(text[end])) ++end;
        std::string_view word(text.data() + i, end - i);
        // The prefix is stripped only when digits follow it, so a bare "0x" keeps its 'x' and is
        // refused.
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word.remove_prefix(2);
        for (char c : word) {
            if (HexValue(c) < 0) {
                error = "not a hexadecimal byte: " + text.substr(i, end - i);
                return false;
            }
        }
        // "ABC" is refused, while "A" is accepted as a single byte.
        if (word.size() % 2 != 0 && word.size() != 1) {
            error = "odd number of hexadecimal digits: " + text.substr(i, end - i);
            return false;
        }
        if (word.size() == 1) bytes.push_back(static_cast<std::uint8_t>(HexValue(word[0])));
        for (std::size_t k = 0; k + 1 < word.size(); k += 2) {
            bytes.push_back(static_cast<std::uint8_t>(HexValue(word[k]) * 16 + HexValue(word[k + 1])));
        }
        i = end;
    }
    return true;
}

std::string RenderBytes(const std::uint8_t* bytes, std::size_t count, const std::string& format) {
    return RenderFrameBytes(bytes, count, format);
}

std::string DefaultProfilesFolder() { return ProgramProfilesFolder(); }

bool ProfilesFolder(const Arguments& arguments, std::string& folder, std::string& error) {
    folder = arguments.Value("--profiles", DefaultProfilesFolder());
    // Only a folder named with --profiles is checked; the default may be missing, which
    // WarnIfProfileMissing then reports file by file.
    if (!arguments.Has("--profiles")) return true;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "no profiles folder " + folder;
        return false;
    }
    return true;
}

std::string ProfileProblem(const std::string& path) {
    const std::string tooLarge = "larger than 64 MiB, the most a profile may be";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "no such file";
    // The size from stat is checked before reading, so an oversized file is never loaded; the size
    // reported by the read is checked again after.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxXmlTextBytes) return tooLarge;
    std::string content;
    std::uint64_t size = 0;
    if (!ReadRegularFile(path, kMaxXmlTextBytes, content, size)) return "not a readable file";
    if (size > kMaxXmlTextBytes) return tooLarge;
    if (!ParseXmlUtf8(content)) return "not well-formed XML (or nested deeper than 256 levels)";
    return {};
}

void WarnIfProfileMissing(const std::string& folder, const std::string& file) {
    // Checked once per file: a stream of frames reads each profile once.
    static std::set<std::string> checked;
    const std::string path = folder + "/" + file;
    if (!checked.insert(path).second) return;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        Warn("no " + file + " in " + folder + "; the message is decoded without its fields");
    } else if (const std::string problem = ProfileProblem(path); !problem.empty()) {
        Warn("cannot read the profile " + path + ": " + problem + "; the message is decoded without its fields");
    }
}

namespace {

void TraceToStderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

// Checks the port's existence first, so that a typo is told as such.
bool OpenWith(const std::string& port, bool verbose, bool (*open)(const std::string&), std::string& error) {
    if (port.empty()) {
        error = "no port given; `brennic ports` lists them";
        return false;
    }
    // Existence is checked on the device path, so "COM3" and "\\.\COM3" name the same port.
    const std::string path = SerialDevicePath(port);
    if (!PortExists(path)) {
        error = "no such port: " + port + "; `brennic ports` lists them";
        return false;
    }
    // The handler is set before the open, so the open's own traffic is traced; passing null when
    // not verbose removes any earlier handler.
    BRENNIC_SetTraceHandler(verbose ? TraceToStderr : nullptr);
    if (!open(path)) {
        // The link's error already says what the host said and what to do.
        error = BRENNIC_GetLastErrorText();
        if (error.empty()) error = "cannot open " + path;
        return false;
    }
    return true;
}

// BRENNIC_Open reports success as 1.
bool OpenProbing(const std::string& path) { return BRENNIC_Open(path.c_str()) == 1; }

}  // namespace

bool OpenPort(const std::string& port, bool verbose, std::string& error) {
    return OpenWith(port, verbose, OpenProbing, error);
}

// The lambda captures nothing, so it converts to the function pointer that OpenWith takes.
bool OpenListeningPort(const std::string& port, bool verbose, std::string& error) {
    // Listening, the host is asked for parity and framing errors and breaks.
    return OpenWith(port, verbose, [](const std::string& path) { return LinkOpenListening(path, true); }, error);
}

}  // namespace brennic::cli
