/*
 * Keeps the installed line; while it is null, the host's system line is used.
 */
#include "line_io.h"

namespace brennic {
namespace {

LineIo* currentLine = nullptr;

}  // namespace

LineIo& CurrentLineIo() { return currentLine != nullptr ? *currentLine : SystemLineIo(); }

void SetLineIo(LineIo* line) { currentLine = line; }

}  // namespace brennic
