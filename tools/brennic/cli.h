// Shared pieces of the brennic command-line tool.
#ifndef BRENNIC_TOOLS_CLI_H
#define BRENNIC_TOOLS_CLI_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codec/xml_support.h"

namespace brennic::cli {

// Exit codes.
constexpr int kOk = 0;
constexpr int kFailure = 1;  // protocol or data failure
constexpr int kUsage = 2;

struct CommandSpec;

// Arguments of one subcommand: options with values, flags and operands.
class Arguments {
public:
    // valueOptions: options that take a value ("--port"); flagOptions:
    // options that don't ("--xml"). Returns false and sets error on an
    // unknown option or a missing value.
    bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
               const std::vector<std::string>& flagOptions, std::string& error);
    // The options of command's entry in the option table; its short names
    // ("-h", "-o") stand for their long ones.
    bool Parse(const std::vector<std::string>& args, const CommandSpec& command, std::string& error);
    bool Has(const std::string& option) const;
    std::string Value(const std::string& option, const std::string& fallback = {}) const;
    // Every value of an option given several times, in order.
    std::vector<std::string> Values(const std::string& option) const;
    const std::vector<std::string>& Operands() const { return operands_; }

private:
    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<std::string> operands_;
};

// The port name that puts the library on its virtual bus (no wire; the
// node list comes from a file).
constexpr const char* kVirtualPort = "TEST";

// A whole positive decimal number (no sign, no trailing text) that fits in
// a long; false otherwise.
bool ParseCount(const std::string& text, long& value);

// The name that starts every error line ("brennic" unless set).
void SetProgramName(const char* name);

// Prints "<program>: message" on stderr and returns code.
int Fail(int code, const std::string& message);
// Prints "<program>: warning: message" on stderr.
void Warn(const std::string& message);

// "<program> <version>" and the library's version, for --version.
std::string VersionText();

// The most any input of the tools may be, as for the library's XML texts.
constexpr std::size_t kMaxInputBytes = kMaxXmlTextBytes;

// Standard input for "-" or "", else the regular file of that name; null
// with error set when it cannot be read. CloseInput leaves standard input
// open.
std::FILE* OpenInput(const std::string& name, std::string& error);
void CloseInput(std::FILE* file);

// The whole content of a file, or of standard input for "-" or "". Reading
// stops once the content passes limit bytes: content then holds limit + 1
// bytes, and the caller refuses it.
bool ReadInput(const std::string& name, std::size_t limit, std::string& content, std::string& error);

// A message XML document from a file or standard input; null with error
// set when it cannot be read, does not parse or is not a <message>.
XmlDocumentPtr ReadMessageInput(const std::string& name, std::string& error);

// Bytes from hexadecimal text with any separators and optional 0x prefixes.
bool ParseHexBytes(const std::string& text, std::vector<std::uint8_t>& bytes, std::string& error);

// Each byte through a format in which "##" stands for the two hex digits:
// the text before the first '#' precedes, the text after the last '#'
// follows every byte (the program's output rule).
std::string RenderBytes(const std::uint8_t* bytes, std::size_t count, const std::string& format);

// <folder of this program>/Profiles, or the installed sample profiles when
// there is none beside the program.
std::string DefaultProfilesFolder();

// The folder of --profiles, which must exist, or the default one. False
// with error set when --profiles names no folder.
bool ProfilesFolder(const Arguments& arguments, std::string& folder, std::string& error);

// Why the profile file at path cannot be used ("no such file", "larger
// than 64 MiB", "not well-formed XML"); empty when it can.
std::string ProfileProblem(const std::string& path);

// Warns on stderr, once per file, when folder lacks the profile file that
// decoding needs or holds one that cannot be read: the message then goes
// without its fields.
void WarnIfProfileMissing(const std::string& folder, const std::string& file);

// Identifiers 40-7F are standard messages, described by the standard profile.
inline bool IsStandardMessage(std::uint8_t msg) { return msg >= 0x40 && msg <= 0x7F; }

// Opens a port for a subcommand, with an error that says what to do.
// Installs the byte trace on stderr when verbose.
bool OpenPort(const std::string& port, bool verbose, std::string& error);
// As OpenPort, for listening only: nothing is sent (no echo probe), and
// reads carry the host's marks of line errors (link/line_marks.h).
bool OpenListeningPort(const std::string& port, bool verbose, std::string& error);

}  // namespace brennic::cli

#endif
