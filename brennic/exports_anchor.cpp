// The shared library's exports come whole from the core archive; this file
// only gives the target a source of its own.
#include "brennic.h"
