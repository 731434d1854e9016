#include "halvard_app.h"

wxIMPLEMENT_APP(HalvardApp);
