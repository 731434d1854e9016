/*
 * Finds a compiled-in picture by name, ignoring case, returning the first match in table order or
 * null.
 */
#include "embedded_images.h"

namespace halvard {

const EmbeddedImage* FindEmbeddedImage(const wxString& name) {
    const EmbeddedImageTable table = EmbeddedImages();
    for (std::size_t i = 0; i < table.count; ++i) {
        if (name.CmpNoCase(wxString::FromUTF8(table.images[i].name)) == 0) return &table.images[i];
    }
    return nullptr;
}

}  // namespace halvard
