#include "each_line.h"

#include "cli.h"
#include "line_reader.h"
#include "standard_output.h"

namespace brennic::cli {

int AnswerEachLine(std::FILE* input, const std::string& tooLong, const LineAnswer& answerLine) {
    LineReader lines(input, kMaxInputBytes);
    lines.BeforeReading([] { FlushStandardOutput(); });
    int status = kOk;
    std::string line;
    std::string answer;
    std::string error;
    for (LineReader::Result result; (result = lines.Next(line)) != LineReader::Result::kEnd;) {
        const std::string where = "line " + std::to_string(lines.Number()) + ": ";
        if (result == LineReader::Result::kReadError) return Fail(kFailure, lines.Error());
        if (result == LineReader::Result::kLineTooLong) {
            status = Fail(kFailure, where + tooLong);
        } else if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        } else if (!answerLine(line, lines.Number(), answer, error)) {
            status = Fail(kFailure, where + error);
        } else if (!WriteStandardOutput(answer + "\n")) {
            return kFailure;
        }
    }
    return status;
}

}  // namespace brennic::cli
