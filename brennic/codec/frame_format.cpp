#include "frame_format.h"

namespace brennic {

std::string RenderFrameText(std::string_view rawFrame, std::string_view format) {
    const std::size_t first = format.find('#');
    const std::string_view prefix = first == std::string_view::npos ? format : format.substr(0, first);
    const std::string_view suffix = first == std::string_view::npos ? format : format.substr(format.rfind('#') + 1);
    std::string out;
    const std::size_t bytes = rawFrame.size() / 3;
    out.reserve(bytes * (prefix.size() + suffix.size() + 2));
    for (std::size_t i = 0; i < bytes; ++i) {
        out += prefix;
        out += rawFrame.substr(3 * i, 2);
        out += suffix;
    }
    return out;
}

}  // namespace brennic
