// A scratch folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tidepool-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        if (!made) ADD_FAILURE() << "cannot create a scratch folder";
        path_ = made ? made : pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes `bytes` to `relative`, creating the folders on the way; returns the full path.
    std::string write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path target = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return target.string();
    }

private:
    std::string path_;
};

}  // namespace test
