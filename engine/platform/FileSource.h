// Where FileUtils finds the app's data files: a plain folder, or a folder inside a zip archive (the
// APK's assets/ on Android). Each source answers for names relative to its root.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// The bytes of one file: either owned, or a view into something the source keeps mapped (a stored
// entry of an archive is read in place). Cheap to move; keeps its mapping alive.
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::vector<unsigned char> owned);
    FileBytes(std::shared_ptr<const void> keepAlive, const unsigned char* data, size_t size);

    const unsigned char* data() const { return view_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // True when the bytes are a view into the source, not a copy.
    bool isView() const { return keepAlive_ != nullptr; }
    std::vector<unsigned char> toVector() const { return std::vector<unsigned char>(view_, view_ + size_); }

private:
    std::vector<unsigned char> owned_;
    std::shared_ptr<const void> keepAlive_;
    const unsigned char* view_ = nullptr;
    size_t size_ = 0;
};

class FileSource {
public:
    virtual ~FileSource() = default;

    // The absolute path full names of this source start with (no trailing slash, except "/"): a
    // folder, or "<archive path>/<folder in the archive>".
    const std::string& root() const { return root_; }
    // True when `relative` (already normalised, never empty) is a file of this source.
    virtual bool hasFile(const std::string& relative) const = 0;
    // The whole file; false and `error` set when it cannot be read (damaged, vanished).
    virtual bool read(const std::string& relative, FileBytes& out, std::string& error) const = 0;

protected:
    explicit FileSource(std::string root) : root_(std::move(root)) {}

private:
    std::string root_;
};

// A plain folder (`root` absolute and tidy).
std::shared_ptr<FileSource> makeFolderSource(const std::string& root);

// The files under `folderInArchive` ("assets", or "" for the whole archive) of the zip archive
// `archivePath` (absolute and tidy). The archive's directory is read once here; an archive that
// cannot be opened or whose directory is damaged gives a source with no files, and one log line.
std::shared_ptr<FileSource> makeZipSource(const std::string& archivePath, const std::string& folderInArchive);

}  // namespace fw
