// The output rule of the program and the tool: in a format string, "##"
// stands for one byte's two hex digits; the text before the first '#'
// precedes and the text after the last '#' follows every byte. Without a
// '#', the whole format is both.
#ifndef BRENNIC_CODEC_FRAME_FORMAT_H
#define BRENNIC_CODEC_FRAME_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brennic {

// rawFrame: the text of the last frame sent or read, three characters a
// byte ("BF F4 ... "); a trailing partial group is dropped.
std::string RenderFrameText(std::string_view rawFrame, std::string_view format);
// The same of the bytes themselves.
std::string RenderFrameBytes(const std::uint8_t* bytes, std::size_t count, std::string_view format);

}  // namespace brennic

#endif
