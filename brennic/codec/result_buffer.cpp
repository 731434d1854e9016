#include "result_buffer.h"

#include <cstring>

namespace brennic {

const char kDefaultMessageText[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<message />";

namespace {

char resultBuffer[kResultBufferSize];
// Bytes past this index are already zero; clearing stops there instead of
// sweeping the whole megabyte on every call.
std::size_t dirtyLength = 0;

}  // namespace

const char* SetResultText(std::string_view text) {
    const std::size_t length = text.size() < kMaxResultText ? text.size() : kMaxResultText;
    if (length > 0) std::memcpy(resultBuffer, text.data(), length);
    if (dirtyLength > length) std::memset(resultBuffer + length, 0, dirtyLength - length);
    resultBuffer[length] = '\0';
    dirtyLength = length;
    return resultBuffer;
}

}  // namespace brennic
