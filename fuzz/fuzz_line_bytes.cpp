// Any byte stream on the line, with silences where the input says: frame
// reception and the node list run over it through the real link code (a
// scripted line in virtual time below the system calls). A frame accepted
// is always a whole frame with a correct checksum, and the node list always
// parses as XML.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "brennic.h"
#include "codec/frame.h"
#include "codec/xml_support.h"
#include "scripted_line.h"

namespace {

void CheckAccepted(const unsigned char* frame) {
    const unsigned length = frame[1] & 0x1Fu;
    if (length < 11) std::abort();
    unsigned sum = 0;
    for (unsigned i = 0; i + 2 < length; ++i) sum += static_cast<std::uint8_t>(~frame[i]);
    if ((sum & 0xFFFFu) != (frame[length - 2] * 256u + frame[length - 1])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool discovery = input.ConsumeBool();
    const bool echo = input.ConsumeBool();
    brennic::test::ScriptedLine line;
    while (input.remaining_bytes() > 0) {
        line.Deliver(input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(1, 40)));
        line.Silence(std::chrono::milliseconds(input.ConsumeIntegralInRange<int>(0, 600)));
    }
    brennic::test::ScriptedLinkScope scope(line, echo);
    if (discovery) {
        if (!brennic::ParseXmlBytes(BRENNIC_GetXmlNodeList())) std::abort();
        return 0;
    }
    // Every read takes at least one byte or ends on a silence: bounded.
    for (int reads = 0; !line.Drained() && reads < 10000; ++reads) {
        unsigned char frame[31];
        if (BRENNIC_ReadFrameRaw(frame)) CheckAccepted(frame);
    }
    return 0;
}
