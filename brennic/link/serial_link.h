// The library's serial link: one process-wide port plus the echo-expected
// and virtual-mode switches. With no port open, writes and reads transfer
// nothing and return at once.
#ifndef BRENNIC_LINK_SERIAL_LINK_H
#define BRENNIC_LINK_SERIAL_LINK_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace brennic {

// Read timeout of one read request, in total (not per byte).
constexpr int kReadTimeoutMs = 400;

// Returns the number of bytes the host took; 0 with no port or count 0.
std::size_t LinkWrite(const std::uint8_t* bytes, std::size_t count);
// Waits at most kReadTimeoutMs for the whole request; returns what arrived.
std::size_t LinkRead(std::uint8_t* bytes, std::size_t count);
// A line that never falls silent ends the drain after this long in all.
constexpr int kDrainLimitMs = 2000;

// Reads and discards until a read times out with nothing (400 ms of silence),
// or kDrainLimitMs have passed.
void LinkDrain();

// Opens the port for listening only: no echo probe, nothing sent, echo
// expected and virtual mode cleared. Closes an earlier port first. With
// markLineErrors, reads carry the host's marks of parity and framing
// errors and breaks (line_marks.h) where the host gives them.
bool LinkOpenListening(const std::string& path, bool markLineErrors = false);
// True when LinkRead returns the marks of line_marks.h.
bool LinkMarksLineErrors();

// Makes fd the open port without configuring it, with the given echo
// setting: the way tests and fuzzing put a scripted line under the link.
// Without ownsLine, fd is a token for the line installed with SetLineIo (a
// line in memory, no descriptor of the host): closing the port, or opening
// another, leaves the token alone and gives the host's line back.
void LinkAdoptLine(int fd, const std::string& name, bool echoExpected, bool ownsLine = true);

bool LinkEchoExpected();
bool LinkVirtualMode();

// Why the last open, read or write of the port went wrong (host error text
// and device path); empty after a clean open.
std::string LinkLastErrorText();
// Makes text the last error, for a call that failed above the host.
void LinkNoteError(const std::string& text);
bool LinkPortOpen();

}  // namespace brennic

#endif
