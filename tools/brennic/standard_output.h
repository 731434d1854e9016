// Standard output as every program of the tools writes it: each write is
// checked, and the last flush and close too, so that output lost to a full
// disk or a closed file is an error the user sees, never a silent success.
#ifndef BRENNIC_TOOLS_STANDARD_OUTPUT_H
#define BRENNIC_TOOLS_STANDARD_OUTPUT_H

#include <cstddef>
#include <string>

namespace brennic::cli {

// Writes bytes to standard output; false once any write to it has failed,
// so that a command reading a stream stops instead of reading on for
// nothing.
bool WriteStandardOutput(const char* bytes, std::size_t count);
bool WriteStandardOutput(const std::string& text);

// Output that nobody reads as it comes (answers to a stream of lines, a
// capture read from a file) goes out in large blocks; to be called before
// anything is written. The commands still flush where someone may wait.
void UseLargeOutputBuffer();

// Flushes standard output (so that it comes before what follows on stderr);
// false once any write to it has failed, the reason kept for the end.
bool FlushStandardOutput();

// Flushes standard output; false with error set ("cannot write to standard
// output: reason") when that or any earlier write to it failed. The reason
// then counts as told: FinishStandardOutput does not repeat it.
bool FlushStandardOutput(std::string& error);

// The program's last word on standard output: flushes and closes it and
// returns the exit code, kFailure with the reason on stderr when any of its
// output was lost (code itself when that already says failure).
int FinishStandardOutput(int code);

}  // namespace brennic::cli

#endif
