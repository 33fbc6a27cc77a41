// The files of one folder of a zip archive. The archive is mapped into memory once: stored entries
// are handed out as views into the mapping (checked against their CRC), deflated ones are inflated
// by minizip into a buffer of their own. minizip's handle is not safe to share between threads, so
// inflating takes the source's lock.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "core/Log.h"
#include "platform/EscapeForLog.h"
#include "platform/FileSource.h"
#include "platform/FileUtils.h"

namespace fw {

namespace {

// No asset of ours comes near this; a directory claiming more is damaged.
constexpr uint64_t kLargestEntry = 256ull << 20;

// Owns the memory mapping of the archive. It is held through shared_ptr and not copied, since two
// copies would unmap the same range twice. `bytes` stays null until mmap succeeds, so a failed
// mapping is never unmapped.
struct Mapping {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    ~Mapping() {
        if (bytes) ::munmap(const_cast<unsigned char*>(bytes), size);
    }
};

// What `open` learns about an entry from the archive, so that `read` need not search the directory
// again. `position` leads minizip back to the entry; `dataOffset` is filled in for stored entries
// and stays 0 for deflated ones.
struct Entry {
    unz64_file_pos position{};
    bool stored = false;
    uint64_t dataOffset = 0;  // stored entries: where the bytes start in the archive
    uint64_t size = 0;        // uncompressed
    uint32_t crc = 0;
};

// The constructor indexes the folder through `open`; after that `entries_` and `mapping_` do not
// change, so `hasFile` and reads of stored entries work without the lock.
class ZipSource : public FileSource {
public:
    ZipSource(const std::string& archivePath, const std::string& folder)
        : FileSource(folder.empty() ? archivePath : archivePath + "/" + folder), archivePath_(archivePath) {
        std::string reason;
        if (!open(folder, reason)) {
            // A failed `open` does not throw. Clearing the entries drops a half-built index, and
            // `read` then stops at the lookup, before it could use a mapping or handle that may be
            // null.
            logAt(LogLevel::Warning, "FileUtils: cannot read the archive %s (%s); its files count as missing",
                  escapeForLog(archivePath).c_str(), reason.c_str());
            entries_.clear();
        }
    }
    ~ZipSource() override {
        if (zip_) unzClose(zip_);
    }

    bool hasFile(const std::string& relative) const override { return entries_.count(relative) != 0; }

    bool read(const std::string& relative, FileBytes& out, std::string& error) const override {
        auto it = entries_.find(relative);
        if (it == entries_.end()) {
            error = "no such entry";
            return false;
        }
        const Entry& e = it->second;
        if (e.stored) {
            // Compared by subtraction, as `dataOffset + size` could wrap around; the first test
            // keeps the subtraction itself from wrapping. With a 1000-byte archive, offset 900 and
            // size 200, 200 > 100 refuses the entry.
            if (e.dataOffset > mapping_->size || e.size > mapping_->size - e.dataOffset) {
                error = "entry runs past the end of the archive";
                return false;
            }
            const unsigned char* start = mapping_->bytes + e.dataOffset;
            if (crc32(0L, start, static_cast<uInt>(e.size)) != e.crc) {
                error = "entry damaged (CRC mismatch)";
                return false;
            }
            // The shared mapping is handed over along with the pointer into it; no bytes are
            // copied.
            out = FileBytes(mapping_, start, static_cast<size_t>(e.size));
            return true;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // A copy, because minizip takes a non-const pointer and the entry is const here.
        unz64_file_pos position = e.position;
        if (unzGoToFilePos64(zip_, &position) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK) {
            error = "entry header damaged";
            return false;
        }
        std::vector<unsigned char> bytes(static_cast<size_t>(e.size));
        int got = bytes.empty() ? 0 : unzReadCurrentFile(zip_, bytes.data(), static_cast<unsigned>(bytes.size()));
        unsigned char extra = 0;
        // One byte more is asked for, and 0 must come back: the data has to end exactly at the
        // recorded size. minizip compares the CRC on closing only once everything has been read.
        int more = unzReadCurrentFile(zip_, &extra, 1);
        // Closed before the results are judged, so a failed read leaves no entry open on the
        // shared handle.
        int closed = unzCloseCurrentFile(zip_);
        if (got != static_cast<int>(bytes.size()) || more != 0 || closed != UNZ_OK) {
            error = closed == UNZ_CRCERROR ? "entry damaged (CRC mismatch)" : "entry damaged (cannot inflate)";
            return false;
        }
        out = FileBytes(std::move(bytes));
        return true;
    }

private:
    bool open(const std::string& folder, std::string& reason) {
        int fd = ::open(archivePath_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            reason = std::strerror(errno);
            return false;
        }
        struct stat info;
        auto mapping = std::make_shared<Mapping>();
        // An empty file is left out because mmap refuses a length of 0.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            // The mapping stays valid after the descriptor is closed.
            void* p = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                mapping->bytes = static_cast<const unsigned char*>(p);
                mapping->size = size_t(info.st_size);
            }
        }
        ::close(fd);
        if (!mapping->bytes) {
            reason = "not a readable file";
            return false;
        }
        mapping_ = mapping;
        zip_ = unzOpen64(archivePath_.c_str());
        if (!zip_) {
            reason = "damaged or not a zip archive";
            return false;
        }
        // The trailing slash keeps sibling folders apart: "data/" matches "data/a.png" but not
        // "database/a.png". An empty folder gives an empty prefix, which matches every entry.
        std::string prefix = folder.empty() ? "" : folder + "/";
        int step = unzGoToFirstFile(zip_);
        for (; step == UNZ_OK; step = unzGoToNextFile(zip_)) {
            unz_file_info64 info64;
            char name[4096];
            if (unzGetCurrentFileInfo64(zip_, &info64, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
                reason = "directory damaged";
                return false;
            }
            // minizip leaves out the terminating zero when a name fills the buffer, so the length
            // is bounded by the buffer size.
            std::string full(name, strnlen(name, sizeof name));
            if (full.compare(0, prefix.size(), prefix) != 0 || full.back() == '/') continue;
            std::string relative;
            if (!normaliseRelativeName(full.substr(prefix.size()), relative) || relative.empty()) continue;
            // The size limit also keeps the narrowing casts in `read` exact: 256 MiB is 268435456,
            // well within an int.
            if ((info64.flag & 1) != 0 || (info64.compression_method != 0 && info64.compression_method != Z_DEFLATED) ||
                info64.uncompressed_size > kLargestEntry) {
                // Encrypted, an unknown method or an absurd size: not ours; it counts as missing.
                logAt(LogLevel::Warning, "FileUtils: archive entry %s cannot be read (method %lu, flags %lu); ignored",
                      escapeForLog(full).c_str(), static_cast<unsigned long>(info64.compression_method),
                      static_cast<unsigned long>(info64.flag));
                continue;
            }
            Entry e;
            unzGetFilePos64(zip_, &e.position);
            e.stored = info64.compression_method == 0;
            e.size = info64.uncompressed_size;
            e.crc = static_cast<uint32_t>(info64.crc);
            if (e.stored) {
                if (unzOpenCurrentFile(zip_) != UNZ_OK) {
                    reason = "entry header damaged: " + full;
                    return false;
                }
                // Known only while the entry is open: the data follows a local header whose length
                // varies from entry to entry.
                e.dataOffset = unzGetCurrentFileZStreamPos64(zip_);
                unzCloseCurrentFile(zip_);
            }
            // When two entries normalise to the same name, the later one in the directory wins.
            entries_[relative] = e;
        }
        // The loop stops on any result but UNZ_OK; only the end of the list means that the whole
        // directory was seen.
        if (step != UNZ_END_OF_LIST_OF_FILE) {
            reason = "directory damaged";
            return false;
        }
        return true;
    }

    std::string archivePath_;
    std::shared_ptr<Mapping> mapping_;
    unzFile zip_ = nullptr;
    // Keyed by the normalised name relative to the folder. Lookups compare the text exactly as
    // given, so callers pass names in that same form.
    std::map<std::string, Entry> entries_;
    // Mutable so that the const `read` can lock it.
    mutable std::mutex mutex_;
};

}  // namespace

// Never returns null: an unreadable archive gives a source without files.
std::shared_ptr<FileSource> makeZipSource(const std::string& archivePath, const std::string& folderInArchive) {
    return std::make_shared<ZipSource>(archivePath, folderInArchive);
}

}  // namespace fw
