// Writes a Wireshark dissector in Lua for the frames that the monitor
// captures (pcap link type USER0), with the profiles' messages and fields
// compiled in.
#ifndef BRENNIC_TOOLS_LUA_DISSECTOR_H
#define BRENNIC_TOOLS_LUA_DISSECTOR_H

#include <string>

#include "profile_catalog.h"

namespace brennic::cli {

std::string LuaDissector(const ProfileCatalog& catalog);

}  // namespace brennic::cli

#endif
