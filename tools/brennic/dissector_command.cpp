// brennic dissector: a Wireshark dissector generated from the profiles.
#include <cstdio>

#include "cli.h"
#include "commands.h"
#include "option_table.h"
#include "generated_text.h"
#include "lua_dissector.h"
#include "output_file.h"
#include "profile_catalog.h"

namespace brennic::cli {
namespace {

// The help text is printed as given by PrintHelp; the filter names it lists must match those
// LuaDissector writes into the generated script.
const char kHelp[] =
    "Writes a Wireshark dissector (Lua) for the pcap files of `brennic monitor\n"
    "--pcap` (link type USER0): every frame by message name and field, as\n"
    "`brennic decode` reads it with the same profiles, with its checksum\n"
    "checked. Filter names start with brennic. (brennic.msg == 0x40,\n"
    "brennic.src == 0x000001, brennic.checksum.bad, brennic.std.<message>.<field>).\n"
    "\n"
    "  --profiles DIR  folder of the profiles (default: Profiles beside the program)\n"
    "  -o, --output FILE  write to FILE instead of standard output\n"
    "\n"
    "Use it with tshark -X lua_script:FILE, or copy it into Wireshark's\n"
    "personal Lua plugins folder (~/.local/lib/wireshark/plugins).\n"
    "\n"
    "example: brennic dissector -o brennic.lua\n"
    "         tshark -X lua_script:brennic.lua -r bus.pcap\n";

}  // namespace

int DissectorCommand(const Args& args) {
    Arguments a;
    std::string error;
    // Parsing comes before the --help test, so an unknown option is refused with the usage code
    // even when --help is also given.
    if (!a.Parse(args, BrennicCommand("dissector"), error)) return Fail(kUsage, error);
    if (a.Has("--help")) return PrintHelp(BrennicCommand("dissector"), kHelp);
    if (!a.Operands().empty()) return Fail(kUsage, "dissector takes no operands; see brennic dissector --help");
    ProfileCatalog catalog;
    // The folder defaults to DefaultProfilesFolder() when --profiles is absent; a catalog that
    // cannot be read ends the command with kFailure and the reader's error.
    if (!ReadGeneratorCatalog(a.Value("--profiles", DefaultProfilesFolder()), catalog, error)) {
        return Fail(kFailure, error);
    }
    // The whole Lua text is built first and then handed to WriteOutputFile; an empty --output
    // value is passed through as it is.
    if (!WriteOutputFile(a.Value("--output"), LuaDissector(catalog), error)) return Fail(kFailure, error);
    return kOk;
}

}  // namespace brennic::cli
