/*
 * Turns 8-bit profile texts into quoted Lua and Python literals. Lua gets the text's UTF-8 bytes
 * and Python one escape per byte, and each escapes its own quote and backslash.
 */
#include "generated_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "codec/xml_support.h"

namespace brennic::cli {

std::string LuaString(const std::string& text8bit) {
    std::string out = "\"";
    // The UTF-8 bytes, not the 8-bit ones, are escaped, so a Lua script sees UTF-8 text.
    for (unsigned char c : Utf8FromBytes(text8bit)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            // Always three digits, so a digit that follows is not read into the escape; 0xC3
            // becomes \195.
            std::snprintf(escaped, sizeof escaped, "\\%03u", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string PythonString(const std::string& text8bit) {
    // One character per byte: the 8-bit text is Latin-1, so every byte is
    // its own code point.
    std::string out = "'";
    // The original bytes are walked here, since \xHH in a Python str is a code point: 0xE9 becomes
    // \xe9.
    for (unsigned char c : text8bit) {
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

}  // namespace brennic::cli
