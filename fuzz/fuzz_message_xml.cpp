// Any text as a message: the send entry points with no port open must never
// crash, the frame they record is always a well-formed frame text, and the
// streaming encoder never disagrees with the tree it stands in for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brennic.h"
#include "codec/message_stream.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // zero-terminated copy
    BRENNIC_SendFrameXml(text.c_str());
    BRENNIC_SendFrameXmlOnly(text.c_str());
    const std::size_t length = std::strlen(BRENNIC_GetLastRawFrameSent());
    // Three characters a byte, 11 to 31 bytes, or nothing sent yet.
    if (length % 3 != 0 || (length != 0 && (length < 33 || length > 93))) std::abort();

    if (const auto streamed = brennic::EncodeMessageText(text.c_str())) {
        const brennic::XmlDocumentPtr tree = brennic::ParseXmlBytes(text.c_str());
        if (!tree || brennic::VondraV3Frame(*tree).GetFrame() != *streamed) std::abort();
    }
    return 0;
}
