// The library's one text result buffer (1 MiB). Every text-returning export
// writes its zero-terminated result here and returns a pointer to it.
#ifndef BRENNIC_CODEC_RESULT_BUFFER_H
#define BRENNIC_CODEC_RESULT_BUFFER_H

#include <cstddef>
#include <string_view>

namespace brennic {

constexpr std::size_t kResultBufferSize = 0x100000;
constexpr std::size_t kMaxResultText = kResultBufferSize - 1;

// Replaces the buffer's content with text (cut to kMaxResultText bytes) and
// zero bytes after it, and returns the buffer.
const char* SetResultText(std::string_view text);

// The default text of the message-returning exports.
extern const char kDefaultMessageText[];

}  // namespace brennic

#endif
