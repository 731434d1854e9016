// Writes a sigrok protocol decoder (libsigrokdecode API 3, Python) that
// stacks on sigrok's UART decoder and reads the bus's frames with the
// profiles' messages and fields compiled in.
#ifndef BRENNIC_TOOLS_SIGROK_DECODER_H
#define BRENNIC_TOOLS_SIGROK_DECODER_H

#include <string>

#include "profile_catalog.h"

namespace brennic::cli {

// Name of the decoder package folder, and the files in it.
extern const char kSigrokDecoderId[];
// The first line of every file written, so that a later run knows which
// files it may replace.
extern const char kSigrokGeneratedMark[];

std::string SigrokDecoderInit();
std::string SigrokDecoderModule(const ProfileCatalog& catalog);

}  // namespace brennic::cli

#endif
