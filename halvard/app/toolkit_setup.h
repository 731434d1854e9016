#ifndef HALVARD_APP_TOOLKIT_SETUP_H
#define HALVARD_APP_TOOLKIT_SETUP_H

namespace halvard {

// Registers the image decoders and makes GTK's widgets fit the dialog's fixed
// pixel layout. Call once after the toolkit has started and before the first
// window is created; further calls do nothing.
void PrepareToolkit();

}  // namespace halvard

#endif
