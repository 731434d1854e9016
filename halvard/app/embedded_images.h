// Pictures compiled into the executable (generated from halvard/resources).
#ifndef HALVARD_APP_EMBEDDED_IMAGES_H
#define HALVARD_APP_EMBEDDED_IMAGES_H

#include <cstddef>

#include <wx/string.h>

namespace halvard {

struct EmbeddedImage {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

struct EmbeddedImageTable {
    const EmbeddedImage* images;
    std::size_t count;
};

// Defined in the generated source.
EmbeddedImageTable EmbeddedImages();

// The picture called name, letter case ignored; null when there is none.
const EmbeddedImage* FindEmbeddedImage(const wxString& name);

}  // namespace halvard

#endif
