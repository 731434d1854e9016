// Hostile texts at every entry point that parses XML: as a message
// (BRENNIC_SendFrameXml, BRENNIC_SendFrameXmlOnly), as a profile file served
// by BRENNIC_GetProfile and read by the decoder behind
// BRENNIC_ReadFrameXmlOnlyA (a frame from the input arrives on a scripted
// line), and as a node list file as the tools load it. Nothing crashes, and
// every text the library returns is empty or strictly well-formed UTF-8 XML.
#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "brennic.h"
#include "codec/host_files.h"
#include "codec/profiles.h"
#include "codec/profiles_folder.h"
#include "codec/xml_support.h"
#include "scripted_line.h"
#include "strict_xml.h"

namespace {

void CheckResult(const char* text) {
    if (text == nullptr) std::abort();
    if (*text != '\0' && !brennic::fuzz::StrictlyWellFormed(text)) std::abort();
}

bool WriteFile(const std::string& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    return ok;
}

// The logical frame as it goes on the wire: body inverted, checksum of the
// wire bytes.
brennic::test::Bytes WireFrame(std::vector<std::uint8_t> frame) {
    frame.resize(31);
    unsigned length = frame[1] & 0x1Fu;
    if (length < 11) length = 11;
    frame[1] = static_cast<std::uint8_t>((frame[1] & 0xE0u) | length);
    brennic::test::Bytes wire(frame.begin(), frame.begin() + length);
    unsigned sum = 0;
    for (unsigned i = 0; i + 2 < length; ++i) sum += wire[i] = static_cast<std::uint8_t>(~wire[i]);
    wire[length - 2] = static_cast<std::uint8_t>(sum >> 8);
    wire[length - 1] = static_cast<std::uint8_t>(sum);
    return wire;
}

char folder[] = "/tmp/brennic-fuzz-XXXXXX";

void RemoveFolder() {
    ::rmdir((std::string(folder) + "/Profiles").c_str());
    ::rmdir(folder);
}

}  // namespace

// Profiles are looked up in ./Profiles: work in a folder of our own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0 || ::mkdir("Profiles", 0700) != 0) std::abort();
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::vector<std::uint8_t> frame = input.ConsumeBytes<std::uint8_t>(31);
    const std::string text = input.ConsumeRemainingBytesAsString();

    BRENNIC_SendFrameXml(text.c_str());
    BRENNIC_SendFrameXmlOnly(text.c_str());

    const std::string name = "p.xml";
    const std::string path = "Profiles/" + name;
    if (!WriteFile(path, text)) std::abort();
    CheckResult(BRENNIC_GetProfile(name.c_str()));
    {
        brennic::test::ScriptedLine line;
        line.Deliver(WireFrame(frame));
        brennic::test::ScriptedLinkScope scope(line, false);
        CheckResult(BRENNIC_ReadFrameXmlOnlyA(name.c_str(), name.c_str()));
    }
    const brennic::XmlDocumentPtr nodeList = brennic::LoadXmlFile(path);
    if (nodeList) CheckResult(brennic::SaveXmlBytes(*nodeList).c_str());
    // The library keeps a parsed profile while its file keeps identity,
    // size and time, which a rewrite may not change. A lookup after the
    // file is gone drops the copy: the next input starts from an empty
    // cache, and every input frees what it allocates, so libFuzzer's leak
    // check stays on after every input.
    ::unlink(path.c_str());
    brennic::FindCachedMessage(brennic::WorkingProfilesFolder() + brennic::kPathSeparator + name, 0);
    return 0;
}
