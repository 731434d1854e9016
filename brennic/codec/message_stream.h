// The fast way from message text to frame: a streaming parse that feeds the
// frame builder directly, without building an XML tree. It covers the texts
// the program sends on every keystroke; anything it does not take on (text
// that does not parse this way, deep nesting) goes the tree's way instead.
#ifndef BRENNIC_CODEC_MESSAGE_STREAM_H
#define BRENNIC_CODEC_MESSAGE_STREAM_H

#include <optional>
#include <string_view>

#include "frame_builder.h"

namespace brennic {

// bytes: 8-bit text, one character per byte. The frame (all zeros when the
// root is not `message`), or nothing when the tree must decide.
std::optional<FrameBuilder::Record> EncodeMessageText(std::string_view bytes);

}  // namespace brennic

#endif
