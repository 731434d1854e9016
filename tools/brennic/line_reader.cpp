/*
 * Reads text line by line from a stream's descriptor with read(2) into its own buffer. Next takes
 * lines from the buffer and calls Fill when it is drained; Fill calls the beforeReading_ hook
 * before each read. Each line is held to maxLineBytes_ and the whole input to maxInputBytes_.
 */
#include "line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brennic::cli {

// What is there, not a full buffer: a line that came through a pipe or
// from a terminal is answered at once, not after 64 KiB more.
bool LineReader::Fill() {
    if (ended_) return false;
    start_ = 0;
    end_ = 0;
    if (beforeReading_) beforeReading_();
    for (;;) {
        const auto n = ::read(::fileno(input_), buffer_.data(), static_cast<unsigned>(buffer_.size()));
        if (n > 0) {
            end_ = static_cast<std::size_t>(n);
            return true;
        }
        // A signal during the read is retried; 0 is the end of input, and once ended_ is set no
        // read happens again.
        if (n < 0 && errno == EINTR) continue;
        ended_ = true;
        if (n < 0) error_ = std::string("cannot read the input: ") + std::strerror(errno);
        return false;
    }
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
        // consumed_ counts newlines too; past the limit all further input is refused.
        if (consumed_ > maxInputBytes_) {
            ended_ = true;
            start_ = end_;
            line.clear();
            return Result::kInputTooLong;
        }
        const std::size_t text = newline != nullptr ? taken - 1 : taken;
        // An overlong line is still consumed up to its newline but not stored; with a limit of 10,
        // a 15-byte line returns kLineTooLong with line empty.
        if (!tooLong && line.size() + text > maxLineBytes_) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
        }
        if (!tooLong) line.append(from, text);
        start_ += taken;
        // Only '\n' ends a line, so a '\r' before it stays in the text.
        if (newline != nullptr) break;
    }
    ++number_;
    return tooLong ? Result::kLineTooLong : Result::kLine;
}

}  // namespace brennic::cli
