#ifndef HALVARD_APP_IMAGE_PNG_FROM_RESOURCE_H
#define HALVARD_APP_IMAGE_PNG_FROM_RESOURCE_H

#include <wx/image.h>

// A PNG picture carried inside the executable, decoded by name (letter case
// ignored). Invalid (not IsOk) when no picture has that name or its bytes are
// not a PNG. The PNG handler must be registered first (PrepareToolkit).
class ImagePngFromResource : public wxImage {
public:
    explicit ImagePngFromResource(const wxString& resourceName);
};

#endif
