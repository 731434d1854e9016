/*
 * Builds the icon from the embedded "rs485" picture, left empty when the picture is missing.
 */
#include "program_icon.h"

#include <wx/bitmap.h>

#include "image_png_from_resource.h"

namespace halvard {

wxIcon ProgramIcon() {
    wxIcon icon;
    const ImagePngFromResource picture(wxS("rs485"));
    if (picture.IsOk()) icon.CopyFromBitmap(wxBitmap(picture));
    return icon;
}

}  // namespace halvard
