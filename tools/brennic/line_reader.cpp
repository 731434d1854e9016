#include "line_reader.h"

#include <cerrno>
#include <cstring>

namespace brennic::cli {

bool LineReader::Fill() {
    if (ended_) return false;
    start_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), input_);
    if (end_ == 0) {
        ended_ = true;
        if (std::ferror(input_)) error_ = std::string("cannot read the input: ") + std::strerror(errno);
        return false;
    }
    return true;
}

LineReader::Result LineReader::Next(std::string& line) {
    line.clear();
    bool tooLong = false;
    bool any = false;
    for (;;) {
        if (start_ == end_ && !Fill()) {
            if (!error_.empty()) return Result::kReadError;
            if (!any) return Result::kEnd;
            break;  // the last line, without a newline
        }
        any = true;
        const char* from = buffer_.data() + start_;
        const std::size_t available = end_ - start_;
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', available));
        const std::size_t taken = newline != nullptr ? static_cast<std::size_t>(newline - from) + 1 : available;
        consumed_ += taken;
        if (consumed_ > maxInputBytes_) {
            ended_ = true;
            start_ = end_;
            line.clear();
            return Result::kInputTooLong;
        }
        const std::size_t text = newline != nullptr ? taken - 1 : taken;
        if (!tooLong && line.size() + text > maxLineBytes_) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
        }
        if (!tooLong) line.append(from, text);
        start_ += taken;
        if (newline != nullptr) break;
    }
    ++number_;
    return tooLong ? Result::kLineTooLong : Result::kLine;
}

}  // namespace brennic::cli
