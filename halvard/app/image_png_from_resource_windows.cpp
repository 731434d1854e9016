// The PNG pictures of the Windows executable are RCDATA resources of its
// own module (halvard/resources/halvard.rc).
#include "image_png_from_resource.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>

#include <windows.h>

ImagePngFromResource::ImagePngFromResource(const wxString& resourceName) {
    // The executable's own module, from its full path: loading a module that
    // is already loaded only counts one more reference.
    const HMODULE module = ::LoadLibraryW(wxStandardPaths::Get().GetExecutablePath().wc_str());
    if (module == nullptr) return;
    const HRSRC found = ::FindResourceW(module, resourceName.wc_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const DWORD size = found != nullptr ? ::SizeofResource(module, found) : 0;
    const HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes != nullptr && size > 0) {
        wxMemoryInputStream stream(bytes, size);
        // A broken picture must leave an invalid image, not a log window.
        wxLogNull quiet;
        LoadFile(stream, wxBITMAP_TYPE_PNG);
    }
    ::FreeLibrary(module);
}
