// Cost of the codec on the GUI's hot path: one message XML text to a frame.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "brennic.h"
#include "codec/message_stream.h"
#include "codec/profiles.h"
#include "codec/send.h"
#include "codec/vondra_frame.h"

namespace {

// A message of 20 one-byte fields with descriptive attributes, as the
// program hands it over: about 580 bytes of text when fields are terse.
std::string MessageText(int fields, bool descriptive) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<message msg=\"41\" name=\"SET_LEVELS\"";
    text += " ack=\"0\" sourceaddress=\"000001\" destinationaddress=\"000002\" destinationnodetype=\"2\">\n";
    for (int i = 0; i < fields; ++i) {
        text += " <field type=\"8-bits\" value=\"" + std::to_string(i) + "\"";
        if (descriptive) text += " name=\"Level " + std::to_string(i) + "\" min=\"0\" max=\"FF\"";
        text += "/>\n";
    }
    return text + "</message>\n";
}

// The way the entry points encode: the plain reader or the streaming parser.
void BM_EncodeMessageText(benchmark::State& state) {
    const std::string text = MessageText(20, false);
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state) benchmark::DoNotOptimize(brennic::EncodeMessageText(text));
}
BENCHMARK(BM_EncodeMessageText);

// Through an XML tree, as for texts the faster ways leave to it.
void BM_EncodeThroughTheTree(benchmark::State& state) {
    const std::string text = MessageText(20, false);
    for (auto _ : state) {
        brennic::XmlDocumentPtr document = brennic::ParseXmlBytes(text);
        brennic::VondraV3Frame frame(*document);
        benchmark::DoNotOptimize(frame.GetFrame());
    }
}
BENCHMARK(BM_EncodeThroughTheTree);

void BM_ParseOnly(benchmark::State& state) {
    const std::string text = MessageText(20, false);
    for (auto _ : state) benchmark::DoNotOptimize(brennic::ParseXmlBytes(text));
}
BENCHMARK(BM_ParseOnly);

// What one keystroke in the program costs the library.
void BM_SendFrameXmlAndFetch(benchmark::State& state) {
    const std::string text = MessageText(20, true);
    for (auto _ : state) {
        BRENNIC_SendFrameXml(text.c_str());
        benchmark::DoNotOptimize(BRENNIC_GetLastRawFrameSent());
    }
}
BENCHMARK(BM_SendFrameXmlAndFetch);

// Decoding a capture: the frames of a recording, several messages, decoded
// with the profiles beside the program.
std::vector<std::array<std::uint8_t, 31>> CaptureFrames() {
    const std::vector<std::vector<std::uint8_t>> logical = {
        {0x60, 0x0B, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF},
        {0x71, 0x10, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 0x39, 0x30, 0x00, 0x41, 0x05},
        {0x61, 0x12, 0x40, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 'K', 'i', 't', 'c', 'h', 'e', 'n'},
        {0x90, 0x0D, 0x20, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 0x05, 0x2A},
        {0x80, 0x13, 0x00, 0x3C, 0x2B, 0x1A, 0xFE, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8},
    };
    std::vector<std::array<std::uint8_t, 31>> frames;
    for (const auto& bytes : logical) {
        std::array<std::uint8_t, 31> frame{};
        std::copy(bytes.begin(), bytes.end(), frame.begin());
        const unsigned length = frame[1] & 0x1Fu;
        const std::uint16_t sum = brennic::ComputeChecksum(frame.data(), static_cast<std::uint8_t>(length - 2));
        frame[length - 2] = static_cast<std::uint8_t>(sum >> 8);
        frame[length - 1] = static_cast<std::uint8_t>(sum);
        frames.push_back(frame);
    }
    return frames;
}

std::string ProfilePath(const std::uint8_t* frame) {
    const std::string folder = brennic::ExecutableDirectory() + "/Profiles/";
    return brennic::IsStandardMessage(frame[0]) ? folder + brennic::kStandardProfileFile
                                                : folder + brennic::NodeTypeProfileFile(frame[2] >> 4);
}

// Each frame decoded the straightforward way: its profile file loaded and
// parsed for every frame, the decoded tree written out.
void BM_DecodeLoadingTheProfileForEachFrame(benchmark::State& state) {
    const auto frames = CaptureFrames();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& frame = frames[i++ % frames.size()];
        const brennic::XmlDocumentPtr profile = brennic::LoadXmlFile(ProfilePath(frame.data()));
        auto definition = profile ? brennic::FindMessageInDocument(*profile, frame[0]) : nullptr;
        benchmark::DoNotOptimize(brennic::SaveXmlBytes(*brennic::DecodeFrame(frame.data(), std::move(definition))));
    }
}
BENCHMARK(BM_DecodeLoadingTheProfileForEachFrame);

// What the library and the tool do: profiles parsed once and kept while the
// files stay the same, definitions prepared once, the text written directly.
void BM_DecodeWithCachedProfiles(benchmark::State& state) {
    const auto frames = CaptureFrames();
    const std::string folder = brennic::ExecutableDirectory() + "/Profiles/";
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& frame = frames[i++ % frames.size()];
        benchmark::DoNotOptimize(brennic::DecodeFrameText(frame.data(), folder + brennic::NodeTypeProfileFile(frame[2] >> 4),
                                                          folder + brennic::kStandardProfileFile));
    }
}
BENCHMARK(BM_DecodeWithCachedProfiles);

}  // namespace

BENCHMARK_MAIN();
