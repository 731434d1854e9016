// Serves a profile file of ./Profiles as the library's serialisation of it.
#include <string>

#include "brennic.h"
#include "codec/host_files.h"
#include "codec/result_buffer.h"
#include "codec/xml_support.h"

extern "C" BRENNIC_API const char* BRENNIC_GetProfile(const char* fileName) {
    if (fileName == nullptr) return brennic::SetResultText({});
    const brennic::XmlDocumentPtr document = brennic::LoadXmlFile(brennic::kWorkingProfilesFolder + std::string(fileName));
    if (!document) return brennic::SetResultText({});
    return brennic::SetResultText(brennic::SaveXmlBytes(*document));
}
