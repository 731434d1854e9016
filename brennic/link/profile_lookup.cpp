// Serves a profile file as the library's serialisation of it, and lets a
// caller name the folder the library reads its profiles from.
#include <string>

#include "brennic.h"
#include "codec/host_files.h"
#include "codec/profiles_folder.h"
#include "codec/result_buffer.h"
#include "codec/xml_support.h"

extern "C" BRENNIC_API const char* BRENNIC_GetProfile(const char* fileName) {
    if (fileName == nullptr) return brennic::SetResultText({});
    const std::string path = brennic::WorkingProfilesFolder() + brennic::kPathSeparator + fileName;
    const brennic::XmlDocumentPtr document = brennic::LoadXmlFile(path);
    if (!document) return brennic::SetResultText({});
    return brennic::SetResultText(brennic::SaveXmlBytes(*document));
}

extern "C" BRENNIC_API int BRENNIC_SetProfilesFolder(const char* folder) {
    return brennic::SetNamedProfilesFolder(folder != nullptr ? folder : "") ? 1 : 0;
}
