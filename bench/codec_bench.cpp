// Cost of the codec on the GUI's hot path: one message XML text to a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "brennic.h"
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

void BM_EncodeMessageText(benchmark::State& state) {
    const std::string text = MessageText(20, false);
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state) {
        brennic::XmlDocumentPtr document = brennic::ParseXmlBytes(text);
        brennic::VondraV3Frame frame(*document);
        benchmark::DoNotOptimize(frame.GetFrame());
    }
}
BENCHMARK(BM_EncodeMessageText);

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

}  // namespace

BENCHMARK_MAIN();
