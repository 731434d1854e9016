// The quickest way through the message texts that programs actually send:
// plain ASCII XML (elements, attributes, blanks, a standard declaration).
// It reads them without a general parser, and gives up, leaving the text to
// the full parser, on anything outside that plain form. It never accepts a
// text that the full parser would read differently or refuse.
#ifndef BRENNIC_CODEC_PLAIN_MESSAGE_READER_H
#define BRENNIC_CODEC_PLAIN_MESSAGE_READER_H

#include <optional>
#include <string_view>

#include "frame_builder.h"

namespace brennic {

// The frame (all zeros when the root is not `message`), or nothing when the
// text is not plain enough to be read here.
std::optional<FrameBuilder::Record> ReadPlainMessage(std::string_view text);

}  // namespace brennic

#endif
