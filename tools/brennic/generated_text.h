// Helpers for writing source code of other languages (Lua, Python) from
// profile texts, which are 8-bit and may hold any byte.
#ifndef BRENNIC_TOOLS_GENERATED_TEXT_H
#define BRENNIC_TOOLS_GENERATED_TEXT_H

#include <string>
#include <vector>

namespace brennic::cli {

// A Lua literal of the 8-bit text turned into UTF-8 bytes; quotes,
// backslashes, control bytes and bytes above 0x7E as \ddd escapes.
std::string LuaString(const std::string& text8bit);
// A Python str literal with one code point per byte (the 8-bit text is
// Latin-1); the same bytes as \xHH escapes.
std::string PythonString(const std::string& text8bit);

}  // namespace brennic::cli

#endif
