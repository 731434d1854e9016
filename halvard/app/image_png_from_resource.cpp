#include "image_png_from_resource.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include "embedded_images.h"

ImagePngFromResource::ImagePngFromResource(const wxString& resourceName) {
    const halvard::EmbeddedImage* image = halvard::FindEmbeddedImage(resourceName);
    if (image == nullptr) return;
    wxMemoryInputStream stream(image->bytes, image->size);
    // A broken picture must leave an invalid image, not a log window.
    wxLogNull quiet;
    LoadFile(stream, wxBITMAP_TYPE_PNG);
}
