// Reads a stream of lines one line at a time, so that a command working
// line by line holds one line, never the whole input: it runs with the same
// memory on endless input as on one line.
#ifndef BRENNIC_TOOLS_LINE_READER_H
#define BRENNIC_TOOLS_LINE_READER_H

#include <cstdint>
#include <cstdio>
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
};

}  // namespace brennic::cli

#endif
