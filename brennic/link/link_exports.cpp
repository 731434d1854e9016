// The process-wide link state and the exports that open, close and drain
// the port and list the host's ports.
#include "brennic.h"
#include "codec/result_buffer.h"
#include "link/serial_link.h"
#include "link/serial_port.h"
#include "link/trace.h"

#include <string>

namespace brennic {
namespace {

// Sent unframed once per open: an adapter that returns it echoes every byte.
constexpr std::uint8_t kEchoProbe = 0x41;

struct LinkState {
    SerialPort port;
    bool echoExpected = false;
    bool virtualMode = false;
};

LinkState& Link() {
    static LinkState state;
    return state;
}

}  // namespace

std::size_t LinkWrite(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t written = Link().port.Write(bytes, count);
    TraceSent(bytes, written);
    return written;
}

std::size_t LinkRead(std::uint8_t* bytes, std::size_t count) {
    const std::size_t read = Link().port.Read(bytes, count, kReadTimeoutMs);
    TraceReceived(bytes, read);
    return read;
}

bool LinkOpenListening(const std::string& path, bool markLineErrors) {
    LinkState& link = Link();
    link.virtualMode = false;
    link.echoExpected = false;
    return link.port.Open(path, markLineErrors);
}

bool LinkMarksLineErrors() { return Link().port.MarksLineErrors(); }

void LinkDrain() { Link().port.Discard(kReadTimeoutMs, kDrainLimitMs); }

void LinkAdoptLine(int fd, const std::string& name, bool echoExpected, bool ownsLine) {
    LinkState& link = Link();
    link.port.Adopt(fd, name, ownsLine);
    link.virtualMode = false;
    link.echoExpected = echoExpected;
}

bool LinkEchoExpected() { return Link().echoExpected; }
bool LinkVirtualMode() { return Link().virtualMode; }
std::string LinkLastErrorText() { return Link().port.LastError(); }
void LinkNoteError(const std::string& text) { Link().port.NoteError(text); }
bool LinkPortOpen() { return Link().port.IsOpen(); }

std::string PortListText(const std::vector<std::string>& ports) {
    std::string text;
    for (const std::string& port : ports) text += port + ",";
    return text + "TEST";
}

}  // namespace brennic

using namespace brennic;

extern "C" BRENNIC_API int BRENNIC_Open(const char* portName) {
    const std::string name = portName != nullptr ? portName : "";
    LinkState& link = Link();
    if (name == "TEST") {
        link.virtualMode = true;
        return 1;
    }
    link.virtualMode = false;
    // Open closes an earlier port first and closes the device again when a
    // later step fails: no port stays open, or locked, behind a result of 0.
    int result = 0;
    if (link.port.Open(SerialDevicePath(name))) {
        LinkDrain();
        result = 1;
    }
    // With no port both transfers do nothing, so a failed open always ends
    // with echo expected cleared.
    const std::uint8_t probe = kEchoProbe;
    LinkWrite(&probe, 1);
    std::uint8_t answer = 0;
    link.echoExpected = LinkRead(&answer, 1) == 1 && answer == kEchoProbe;
    return result;
}

extern "C" BRENNIC_API int BRENNIC_Close(void) { return Link().port.Close() ? 1 : 0; }

extern "C" BRENNIC_API int BRENNIC_PurgeReceptionBuffer(void) {
    LinkDrain();
    return 0;
}

extern "C" BRENNIC_API const char* BRENNIC_GetListOfCommPorts(void) {
    return SetResultText(PortListText(ListSerialPorts()));
}
