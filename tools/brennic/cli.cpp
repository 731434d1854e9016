#include "cli.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "brennic.h"
#include "codec/host_files.h"
#include "codec/frame.h"
#include "codec/frame_format.h"
#include "codec/profiles.h"
#include "link/serial_link.h"
#include "host.h"
#include "link/serial_port.h"

namespace brennic::cli {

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

bool Arguments::Has(const std::string& option) const {
    for (const auto& item : options_) {
        if (item.first == option) return true;
    }
    return false;
}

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

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "brennic: %s\n", message.c_str());
    return code;
}

bool ReadInput(const std::string& name, std::string& content, std::string& error) {
    if (name.empty() || name == "-") {
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) content.append(chunk, n);
        return true;
    }
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read " + name + ": not a readable file";
        return false;
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        error = "cannot read " + name;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    content = text.str();
    return true;
}

XmlDocumentPtr ReadMessageInput(const std::string& name, std::string& error) {
    std::string text;
    if (!ReadInput(name, text, error)) return nullptr;
    XmlDocumentPtr document = ParseXmlBytes(text);
    if (!document) {
        error = "the input is not well-formed XML";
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

bool IsWordCharacter(char c) { return HexValue(c) >= 0 || c == 'x' || c == 'X'; }

}  // namespace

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
        std::string word = text.substr(i, end - i);
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word = word.substr(2);
        for (char c : word) {
            if (HexValue(c) < 0) {
                error = "not a hexadecimal byte: " + text.substr(i, end - i);
                return false;
            }
        }
        if (word.size() % 2 != 0 && word.size() != 1) {
            error = "odd number of hexadecimal digits: " + text.substr(i, end - i);
            return false;
        }
        if (word.size() == 1) word = "0" + word;
        for (std::size_t k = 0; k < word.size(); k += 2) {
            bytes.push_back(static_cast<std::uint8_t>(HexValue(word[k]) * 16 + HexValue(word[k + 1])));
        }
        i = end;
    }
    return true;
}

std::string RenderBytes(const std::uint8_t* bytes, std::size_t count, const std::string& format) {
    return RenderFrameText(HexBytesText(bytes, count), format);
}

std::string DefaultProfilesFolder() { return ExecutableDirectory() + kPathSeparator + "Profiles"; }

namespace {

void TraceToStderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

// Checks the port's existence first, so that a typo is told as such.
bool OpenWith(const std::string& port, bool verbose, bool (*open)(const std::string&), std::string& error) {
    if (port.empty()) {
        error = "no port given; `brennic ports` lists them";
        return false;
    }
    const std::string path = SerialDevicePath(port);
    if (!PortExists(path)) {
        error = "no such port: " + port + "; `brennic ports` lists them";
        return false;
    }
    BRENNIC_SetTraceHandler(verbose ? TraceToStderr : nullptr);
    if (!open(path)) {
        // The link's error already says what the host said and what to do.
        error = BRENNIC_GetLastErrorText();
        if (error.empty()) error = "cannot open " + path;
        return false;
    }
    return true;
}

bool OpenProbing(const std::string& path) { return BRENNIC_Open(path.c_str()) == 1; }

}  // namespace

bool OpenPort(const std::string& port, bool verbose, std::string& error) {
    return OpenWith(port, verbose, OpenProbing, error);
}

bool OpenListeningPort(const std::string& port, bool verbose, std::string& error) {
    return OpenWith(port, verbose, LinkOpenListening, error);
}

}  // namespace brennic::cli
