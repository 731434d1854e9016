// Reads a stream of lines one line at a time, so that a command working
// line by line holds one line, never the whole input: it runs with the same
// memory on endless input as on one line. It reads the stream's descriptor
// itself: nothing else may read the stream through stdio.
#ifndef BRENNIC_TOOLS_LINE_READER_H
#define BRENNIC_TOOLS_LINE_READER_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace brennic::cli {

class LineReader {
public:
    enum class Result {
        kLine,         // line holds the next line, without its newline
        kLineTooLong,  // the line passed maxLineBytes; it is passed over, line is empty
        kInputTooLong, // the input passed maxInputBytes; nothing more is read
        kEnd,
        kReadError,    // error() says why
    };

    LineReader(std::FILE* input, std::size_t maxLineBytes,
               std::uint64_t maxInputBytes = std::numeric_limits<std::uint64_t>::max())
        : input_(input), maxLineBytes_(maxLineBytes), maxInputBytes_(maxInputBytes) {}

    Result Next(std::string& line);
    // Called before each read of the stream, which may wait for more input:
    // the place to flush what was answered so far.
    void BeforeReading(std::function<void()> hook) { beforeReading_ = std::move(hook); }
    // The number of the line Next gave last, from 1.
    long Number() const { return number_; }
    const std::string& Error() const { return error_; }

private:
    bool Fill();
    std::FILE* input_;
    std::size_t maxLineBytes_;
    std::uint64_t maxInputBytes_;
    std::uint64_t consumed_ = 0;
    long number_ = 0;
    std::vector<char> buffer_ = std::vector<char>(65536);
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    std::string error_;
    std::function<void()> beforeReading_;
};

}  // namespace brennic::cli

#endif
