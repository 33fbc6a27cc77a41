// Zip archives for the tests, made with minizip the way an APK holds its data: every file of a
// folder under "assets/", pictures and sounds stored (read in place), text deflated.
#pragma once

#include <zip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace archivetest {

inline bool storedInApk(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    return ext == ".png" || ext == ".ccz" || ext == ".mp3" || ext == ".ogg";
}

inline void addEntry(zipFile zip, const std::string& name, const std::string& bytes, bool stored) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK)
        << name;
    ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())), ZIP_OK) << name;
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK) << name;
}

inline std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `archive`: every file under `folder` as "assets/<relative>", plus a few entries outside
// assets/ as an APK has them.
inline void zipFolderAsApk(const std::string& folder, const std::string& archive) {
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << archive;
    addEntry(zip, "AndroidManifest.xml", "<manifest/>", false);
    addEntry(zip, "classes.dex", std::string(64, 'd'), false);
    addEntry(zip, "res/raw/TP/common/help_frame.plist", "not the asset", false);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string relative = std::filesystem::relative(entry.path(), folder).generic_string();
        addEntry(zip, "assets/" + relative, readAll(entry.path()), storedInApk(entry.path()));
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Writes `archive` holding exactly `entries` (name, bytes, stored).
struct Entry {
    std::string name;
    std::string bytes;
    bool stored;
};
inline void zipEntries(const std::string& archive, const std::vector<Entry>& entries) {
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << archive;
    for (const Entry& e : entries) addEntry(zip, e.name, e.bytes, e.stored);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

}  // namespace archivetest
