// The line-by-line mode of the commands that answer one line of input with
// one answer (encode --each-line, decode -), read as the lines come.
#ifndef BRENNIC_TOOLS_EACH_LINE_H
#define BRENNIC_TOOLS_EACH_LINE_H

#include <cstdio>
#include <functional>
#include <string>

namespace brennic::cli {

// Makes the answer to one line that is not blank; false with error set
// when the line cannot be answered.
using LineAnswer = std::function<bool(const std::string& line, long number, std::string& answer, std::string& error)>;

// Answers each line of input on standard output, holding one line at a
// time; a line longer than the input limit is refused with tooLong. A line
// that fails is told with its number and the others still run; answers are
// flushed whenever more input is awaited, and lost standard output ends it
// (the reason told on the way out). Returns the exit code.
int AnswerEachLine(std::FILE* input, const std::string& tooLong, const LineAnswer& answerLine);

}  // namespace brennic::cli

#endif
