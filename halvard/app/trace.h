// Progress lines of the dialog go to wx's trace log under one mask, so they
// are silent unless asked for with WXTRACE=halvard.
#ifndef HALVARD_APP_TRACE_H
#define HALVARD_APP_TRACE_H

namespace halvard {

inline constexpr const char* kTraceMask = "halvard";

}  // namespace halvard

#endif
