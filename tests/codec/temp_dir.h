// A temporary folder removed with everything in it at the end of a test.
#ifndef BRENNIC_TESTS_TEMP_DIR_H
#define BRENNIC_TESTS_TEMP_DIR_H

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace brennic::test {

class TempDir {
public:
    // create_directory returns false when the path already exists, so the loop draws new random
    // names until it makes a fresh folder.
    TempDir() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        do {
            path_ = base / ("brennic-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    // The error_code overload swallows removal errors, so the destructor cannot throw.
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Creates any folders named in name and writes content in binary so its bytes arrive
    // unchanged. It replaces an existing file and returns the full path as a string.
    std::string Write(const std::string& name, const std::string& content) const {
        const std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace brennic::test

#endif
