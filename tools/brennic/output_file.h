// An output file named by the user, written so that a failure never costs
// the file that was there: a regular file is written to a temporary file
// beside it and moved into place only once complete, and the temporary file
// is removed when anything fails. Standard output ("-" or "") and what is
// no regular file (a pipe, a device) are written to as they are.
#ifndef BRENNIC_TOOLS_OUTPUT_FILE_H
#define BRENNIC_TOOLS_OUTPUT_FILE_H

#include <cstddef>
#include <string>

namespace brennic::cli {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // mayReplace false: an existing regular file is kept and the output
    // refused, here and again when the file would be moved into place.
    bool Open(const std::string& path, bool mayReplace, std::string& error);
    bool Write(const void* bytes, std::size_t count, std::string& error);
    bool Write(const std::string& text, std::string& error) { return Write(text.data(), text.size(), error); }
    // Flushes and closes what was written, without moving it into place yet
    // (so that several files can all be complete before any is replaced).
    bool Complete(std::string& error);
    // Completes the file if need be and moves it into place.
    bool Commit(std::string& error);
    // Gives up: the temporary file is removed, the old file left as it was.
    void Discard();

private:
    enum class Kind { kNone, kStandardOutput, kAsItIs, kReplacing };
    bool Fail(const std::string& what, std::string& error);
    Kind kind_ = Kind::kNone;
    bool mayReplace_ = false;
    bool completed_ = false;
    int fd_ = -1;
    std::string path_;       // as the user named it, for messages
    std::string target_;     // where the file goes (a symbolic link followed)
    std::string temporary_;  // empty once moved into place or removed
};

// Writes content to path ("-" or empty: standard output) as OutputFile
// does, replacing an existing file.
bool WriteOutputFile(const std::string& path, const std::string& content, std::string& error);

}  // namespace brennic::cli

#endif
