/*
 * Runs the line-by-line mode: lines come through a LineReader capped at the input limit, blank
 * ones are skipped, and each other line goes to the caller's answer function, whose text is
 * written with a newline.
 */
#include "each_line.h"

#include "cli.h"
#include "line_reader.h"
#include "standard_output.h"

namespace brennic::cli {

int AnswerEachLine(std::FILE* input, const std::string& tooLong, const LineAnswer& answerLine) {
    UseLargeOutputBuffer();
    LineReader lines(input, kMaxInputBytes);
    // Output is flushed before each read, so earlier answers are seen while the reader waits for
    // input.
    lines.BeforeReading([] { FlushStandardOutput(); });
    int status = kOk;
    std::string line;
    std::string answer;
    std::string error;
    const auto where = [&lines] { return "line " + std::to_string(lines.Number()) + ": "; };
    for (LineReader::Result result; (result = lines.Next(line)) != LineReader::Result::kEnd;) {
        if (result == LineReader::Result::kReadError) return Fail(kFailure, lines.Error());
        if (result == LineReader::Result::kLineTooLong) {
            // A too-long line only marks the run as failed; the loop goes on.
            status = Fail(kFailure, where() + tooLong);
        } else if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        } else if (!answerLine(line, lines.Number(), answer, error)) {
            status = Fail(kFailure, where() + error);
        } else if (!WriteStandardOutput(answer) || !WriteStandardOutput("\n", 1)) {
            // A failed write stops at once, unlike a failed line.
            return kFailure;
        }
    }
    return status;
}

}  // namespace brennic::cli
