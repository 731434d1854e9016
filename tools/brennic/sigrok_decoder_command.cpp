// brennic sigrok-decoder: a sigrok protocol decoder generated from the
// profiles.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli.h"
#include "commands.h"
#include "option_table.h"
#include "output_file.h"
#include "profile_catalog.h"
#include "sigrok_decoder.h"

namespace brennic::cli {
namespace {

// Printed for --help. The package name OUTDIR/brennic comes from kSigrokDecoderId, so this text
// and that constant have to change together.
const char kHelp[] =
    "Writes the protocol decoder package OUTDIR/brennic (libsigrokdecode API 3)\n"
    "for sigrok-cli and PulseView. It stacks on sigrok's UART decoder (4800\n"
    "baud, 8 data bits, odd parity, 1 stop bit), delimits frames by their\n"
    "length byte and by silence, and annotates the header, the message name\n"
    "and the fields as `brennic decode` reads them, with bad checksums and\n"
    "parity errors on rows of their own. Files in OUTDIR/brennic that an\n"
    "earlier run wrote are replaced; any other file there stops it.\n"
    "\n"
    "  --profiles DIR  folder of the profiles (default: Profiles beside the program)\n"
    "\n"
    "PulseView and sigrok-cli find it in ~/.local/share/libsigrokdecode/decoders,\n"
    "or in the folder named by the environment variable SIGROKDECODE_DIR.\n"
    "\n"
    "example: brennic sigrok-decoder ~/.local/share/libsigrokdecode/decoders\n"
    "         sigrok-cli -i line.vcd -P uart:rx=rx:baudrate=4800:parity=odd,brennic -A brennic\n";

// Only files that carry the generator's mark may be replaced.
bool MayReplace(const std::filesystem::path& path, std::string& error) {
    // The error_code overloads report a failure through code instead of throwing. A status that
    // cannot be read gives a type of none, which exists treats as no file.
    std::error_code code;
    // symlink_status looks at a link itself, so a dangling symbolic link counts as existing and is
    // refused below rather than written through.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, code))) return true;
    std::ifstream file(path, std::ios::binary);
    std::string first;
    // A path that cannot be read as a text file leaves first empty, which then fails the prefix
    // test.
    std::getline(file, first);
    // rfind at position 0 can only match at the start, which makes this a prefix test on the first
    // line. is_regular_file follows links.
    if (std::filesystem::is_regular_file(path, code) && first.rfind(kSigrokGeneratedMark, 0) == 0) return true;
    error = path.string() + " exists and was not written by brennic sigrok-decoder; move it away first";
    return false;
}

}  // namespace

int SigrokDecoderCommand(const Args& args) {
    Arguments a;
    std::string error;
    // Argument errors exit with kUsage, while failures to read profiles or write files exit with
    // kFailure.
    if (!a.Parse(args, BrennicCommand("sigrok-decoder"), error)) return Fail(kUsage, error);
    if (a.Has("--help")) return PrintHelp(BrennicCommand("sigrok-decoder"), kHelp);
    if (a.Operands().size() != 1) return Fail(kUsage, "sigrok-decoder needs one OUTDIR; see brennic sigrok-decoder --help");
    ProfileCatalog catalog;
    if (!ReadGeneratorCatalog(a.Value("--profiles", DefaultProfilesFolder()), catalog, error)) {
        return Fail(kFailure, error);
    }

    // OUTDIR is the decoder search folder itself, and the package goes into a subfolder named by
    // kSigrokDecoderId.
    const std::filesystem::path folder = std::filesystem::path(a.Operands()[0]) / kSigrokDecoderId;
    const std::filesystem::path init = folder / "__init__.py";
    const std::filesystem::path module = folder / "pd.py";
    std::error_code code;
    // Succeeds without changes when the folder already exists, and also creates any missing
    // parents of OUTDIR.
    std::filesystem::create_directories(folder, code);
    if (code) return Fail(kFailure, "cannot create " + folder.string() + ": " + code.message());
    // Both checks run before anything is written, so a single foreign file stops the run with
    // neither file touched. Once the first check fails, the second is skipped and error keeps the
    // first one's message.
    if (!MayReplace(init, error) || !MayReplace(module, error)) return Fail(kFailure, error);
    // Both files complete before either replaces its old one: a failure
    // leaves the earlier package whole.
    OutputFile moduleFile;
    OutputFile initFile;
    if (!moduleFile.Open(module.string(), true, error) || !moduleFile.Write(SigrokDecoderModule(catalog), error) ||
        !initFile.Open(init.string(), true, error) || !initFile.Write(SigrokDecoderInit(), error) ||
        !moduleFile.Complete(error) || !initFile.Complete(error) || !moduleFile.Commit(error) ||
        !initFile.Commit(error)) {
        return Fail(kFailure, error);
    }
    // The report goes to stderr, and nothing is written to standard output.
    std::fprintf(stderr, "wrote %s\n", folder.string().c_str());
    return kOk;
}

}  // namespace brennic::cli
