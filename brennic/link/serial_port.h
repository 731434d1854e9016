// One serial device of the host, opened exclusively and configured for the
// bus line (4800 baud, 8 data bits, odd parity, 1 stop bit, raw). Every wait
// is bounded: reads by one total deadline per request, writes and discards
// by a limit of their own.
#ifndef BRENNIC_LINK_SERIAL_PORT_H
#define BRENNIC_LINK_SERIAL_PORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brennic {

class LineIo;

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens, locks and configures the device at path. On any failure the
    // device is closed again and the reason is kept in LastError(). With
    // markLineErrors, the host is asked to report parity and framing
    // errors and breaks inside the stream read (line_marks.h), where it can.
    bool Open(const std::string& path, bool markLineErrors = false);
    // True when what Read returns carries the marks of line_marks.h.
    bool MarksLineErrors() const { return fd_ >= 0 && marksLineErrors_; }
    // Takes over a descriptor that is already open, without touching its
    // settings: for lines that are not ttys (a scripted line in tests).
    // Without owned, fd is only a token for the line installed with
    // SetLineIo (an in-memory bus): the port borrows that line, never
    // reaches the host with the token, and gives the host's line back
    // when it closes (or another port opens).
    void Adopt(int fd, const std::string& path, bool owned = true);
    // False when nothing was open or the host reported an error on close.
    bool Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Returns what arrived within timeoutMs for the whole request. Ends at
    // once on a hang-up or an I/O error.
    std::size_t Read(std::uint8_t* bytes, std::size_t count, int timeoutMs);
    // Returns the number of bytes the kernel took before the write limit.
    std::size_t Write(const std::uint8_t* bytes, std::size_t count);
    // Discards input until silenceMs pass without a byte, or limitMs in all
    // (a line that never falls silent must not hold the caller forever).
    void Discard(int silenceMs, int limitMs);
    // Discards both queues of the driver.
    void Purge();

    const std::string& LastError() const { return lastError_; }
    // A failure of a call above the port (no port open, no reply) that the
    // caller should hear of as it hears of the host's.
    void NoteError(const std::string& text) { lastError_ = text; }

private:
    bool Fail(const char* step, int error);
    bool Configure();
    // Closes a borrowed line: nothing of it is the host's.
    bool GiveLineBack();

    int fd_ = -1;
    LineIo* borrowedLine_ = nullptr;  // set: fd_ is a token for this line
    bool marksLineErrors_ = false;
    std::string path_;
    std::string lastError_;
};

// The device path of a port name: on Linux names with a '/' are paths,
// relative or not, and others are looked up under /dev/; on Windows the name follows
// \\.\ (COM3 is \\.\COM3, which also reaches COM10 and above).
std::string SerialDevicePath(const std::string& name);

// The host's serial ports (device paths on Linux, port names such as COM3
// on Windows), sorted by plain byte comparison. None is an empty list.
std::vector<std::string> ListSerialPorts();

// The port list as text: each name followed by a comma, then "TEST".
std::string PortListText(const std::vector<std::string>& ports);

}  // namespace brennic

#endif
