// One slot per field of the selected message: the controls generated for it
// and how its value is read back.
#ifndef HALVARD_PANELS_FIELD_SLOTS_H
#define HALVARD_PANELS_FIELD_SLOTS_H

#include <array>
#include <cstddef>

#include <wx/windowid.h>

class wxBoxSizer;
class wxCheckBox;
class wxControl;
class wxStaticText;

enum FieldKind { FIELD_TEXT = 0, FIELD_CHOICE = 1, FIELD_BITS = 2 };

// Fields beyond this many get no control and no value.
constexpr std::size_t MAX_FIELDS = 20;
constexpr std::size_t kBitsPerGroup = 8;

struct FieldSlot {
    wxStaticText* label = nullptr;
    wxControl* control = nullptr;  // text or choice control; none for a bit group
    FieldKind kind = FIELD_TEXT;
    wxBoxSizer* bitSizer = nullptr;
    std::array<wxCheckBox*, kBitsPerGroup> bits{};  // bit 0 first
    wxWindowIDRef id;                               // shared by every control of the field
};

#endif
