/*
 * Finds files by name in an ordered list of sources and hands back their paths or bytes. Path,
 * existence and content queries by name go through resolve, which checks the name, copies the
 * source list under the mutex and probes that copy unlocked; reading then uses the source and
 * relative name it found. normaliseRelativeName is shared by folder tidying and name checking, so
 * roots and names have one spelling and can be compared as text. The free functions at the end
 * pick and create the folder for writing, which has no part in the search.
 */
#include "platform/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "core/Log.h"
#include "platform/EscapeForLog.h"

namespace fw {

namespace {

// Doubles the buffer while getcwd reports ERANGE, from 4096 bytes up to a last try at 2 MiB.
// Another error, such as a deleted working directory, gives "/" at once.
std::string workingDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Folder names are kept absolute (relative ones are taken from the working directory when added),
// without "." segments and without a trailing slash except for the root itself, so that the paths
// handed out can be passed back in and joins and containment checks see one spelling.
std::string tidyFolder(const std::string& folder) {
    std::string out = folder;
    if (out.empty() || out[0] != '/') {
        std::string cwd = workingDirectory();
        out = out.empty() ? cwd : (cwd == "/" ? "/" + out : cwd + "/" + out);
    }
    std::string collapsed;
    // The leading slash is taken off because the normaliser works on relative names, then put
    // back: "/a/./b/../c/" becomes "/a/c". This is purely textual; symbolic links are not
    // followed.
    if (normaliseRelativeName(out.substr(1), collapsed)) return "/" + collapsed;
    return "/";
}

std::string join(const std::string& folder, const std::string& name) {
    // The root already ends in a slash, so adding another would give "//name" and break prefix
    // comparisons.
    if (folder == "/") return "/" + name;
    return folder + "/" + name;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts, while a folder or a device
    // does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string printable(const std::string& name) { return escapeForLog(name); }

bool readWholeFile(const std::string& path, std::vector<unsigned char>& data, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    unsigned char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + got);
    // fread returns 0 both at the end of the file and on an error. The stream's error flag tells
    // them apart and must be read before fclose. On failure data may hold part of the file, which
    // the callers drop.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "read error";
        return false;
    }
    return true;
}

// Keeps no listing: each call asks the file system again, so files added or removed later are
// noticed. A file can therefore vanish between hasFile and read, and read then reports the error.
class FolderSource : public FileSource {
public:
    explicit FolderSource(const std::string& root) : FileSource(root) {}
    bool hasFile(const std::string& relative) const override { return isRegularFile(join(root(), relative)); }
    bool read(const std::string& relative, FileBytes& out, std::string& error) const override {
        std::vector<unsigned char> data;
        if (!readWholeFile(join(root(), relative), data, error)) return false;
        out = FileBytes(std::move(data));
        return true;
    }
};

}  // namespace

// Members are initialised in declaration order, so owned_ is filled before view_ and size_ are
// taken from it. Moving owned_ below them in the class would make them read an unset vector.
FileBytes::FileBytes(std::vector<unsigned char> owned)
    : owned_(std::move(owned)), view_(owned_.data()), size_(owned_.size()) {}

FileBytes::FileBytes(std::shared_ptr<const void> keepAlive, const unsigned char* data, size_t size)
    : keepAlive_(std::move(keepAlive)), view_(data), size_(size) {}

std::shared_ptr<FileSource> makeFolderSource(const std::string& root) { return std::make_shared<FolderSource>(root); }

// Works as a stack of segments: ".." pops one and fails when none is left. "a//b/./../c" gives
// "a/c", while "a/../../b" fails at the second "..". On failure out is untouched. An empty name,
// "." or "a/.." succeeds with an empty result, so callers that need a file must test for that.
bool normaliseRelativeName(const std::string& name, std::string& out) {
    std::vector<std::string> segments;
    size_t start = 0;
    // start may equal the length, as after a trailing slash; substr then gives an empty segment,
    // which is dropped.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string segment = name.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty()) return false;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
        start = end + 1;
    }
    out.clear();
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i) out += '/';
        out += segments[i];
    }
    return true;
}

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& folders) {
    {
        // The lock ends with this block because addSearchPath reaches addSource, which takes the
        // same non-recursive mutex; holding it across the loop would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        sources_.clear();
    }
    for (const std::string& folder : folders) addSearchPath(folder);
}

void FileUtils::addSearchPath(const std::string& folder, bool front) {
    addSource(makeFolderSource(tidyFolder(folder)), front);
}

void FileUtils::addArchive(const std::string& archivePath, const std::string& folderInArchive, bool front) {
    std::string folder;
    // An empty folder passes and stays empty, which selects the whole archive.
    if (!normaliseRelativeName(folderInArchive, folder)) {
        logAt(LogLevel::Warning, "FileUtils: refused archive folder that leaves the archive: %s",
              printable(folderInArchive).c_str());
        return;
    }
    addSource(makeZipSource(tidyFolder(archivePath), folder), front);
}

void FileUtils::addSource(std::shared_ptr<FileSource> source, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& existing : sources_) {
        // Roots are compared as text, which works because they were tidied first: "/data/" and
        // "/data/." are both "/data". A root already listed keeps its position, even when front is
        // true.
        if (existing->root() == source->root()) return;
    }
    if (front) {
        sources_.insert(sources_.begin(), std::move(source));
    } else {
        sources_.push_back(std::move(source));
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> roots;
    for (const auto& source : sources_) roots.push_back(source->root());
    return roots;
}

// Has three outcomes: a found file has a source, a missing one has none with refused false, and a
// refused name has none with refused true and is already logged. Callers rely on this to log each
// failure once.
FileUtils::Found FileUtils::resolve(const std::string& name, bool& refused) const {
    refused = false;
    if (name.empty()) {
        logAt(LogLevel::Warning, "FileUtils: empty file name");
        refused = true;
        return {};
    }
    // The C file calls stop at a NUL, so the name checked here and the file opened could otherwise
    // differ.
    if (name.find('\0') != std::string::npos) {
        logAt(LogLevel::Warning, "FileUtils: refused file name with a NUL byte: %s", printable(name).c_str());
        refused = true;
        return {};
    }

    // The copied shared pointers keep the sources alive if another thread replaces the list, and
    // the file system is probed without holding the lock.
    std::vector<std::shared_ptr<FileSource>> sources;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sources = sources_;
    }
    if (sources.empty()) sources.push_back(makeFolderSource(tidyFolder("")));

    if (name[0] == '/') {
        // Only a path inside one of the sources is accepted: anything else would let data name any
        // file on the machine.
        for (const auto& source : sources) {
            const std::string& root = source->root();
            // The slash ends the prefix at a whole folder name: root "/data" must not match
            // "/database/x".
            std::string prefix = root == "/" ? "/" : root + "/";
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            std::string relative;
            // The rest is normalised too, so "/data/../etc/x" does not count as inside "/data"
            // merely because its text starts that way.
            if (!normaliseRelativeName(name.substr(prefix.size()), relative) || relative.empty()) continue;
            if (!source->hasFile(relative)) return {};
            return {source, relative, join(root, relative)};
        }
        logAt(LogLevel::Warning, "FileUtils: refused absolute path outside the search folders: %s",
              printable(name).c_str());
        refused = true;
        return {};
    }

    std::string relative;
    // An empty result, as from "." or "a/..", names the folder itself and not a file.
    if (!normaliseRelativeName(name, relative) || relative.empty()) {
        logAt(LogLevel::Warning, "FileUtils: refused file name that leaves the search folders: %s",
              printable(name).c_str());
        refused = true;
        return {};
    }
    for (const auto& source : sources) {
        if (source->hasFile(relative)) return {source, relative, join(source->root(), relative)};
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    bool refused = false;
    Found found = resolve(name, refused);
    if (!found.source && !refused) logAt(LogLevel::Warning, "FileUtils: file not found: %s", printable(name).c_str());
    return found.fullPath;
}

bool FileUtils::isFileExist(const std::string& name) const {
    bool refused = false;
    return resolve(name, refused).source != nullptr;
}

FileBytes FileUtils::getFileBytes(const std::string& name) const {
    bool refused = false;
    Found found = resolve(name, refused);
    if (!found.source) {
        if (!refused) logAt(LogLevel::Warning, "FileUtils: file not found: %s", printable(name).c_str());
        return {};
    }
    FileBytes bytes;
    std::string error;
    // Reading can still fail after resolve succeeded, for example when the file was removed in
    // between.
    if (!found.source->read(found.relative, bytes, error)) {
        logAt(LogLevel::Warning, "FileUtils: cannot read %s: %s", printable(found.fullPath).c_str(), error.c_str());
        return {};
    }
    return bytes;
}

std::vector<unsigned char> FileUtils::getFileData(const std::string& name) const {
    return getFileBytes(name).toVector();
}

std::string FileUtils::assetNameForPath(const std::string& fullPath) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& source : sources_) {
        const std::string& root = source->root();
        std::string prefix = root == "/" ? "/" : root + "/";
        // The strict size test leaves out the root itself, whose name inside the source would be
        // empty.
        if (fullPath.size() > prefix.size() && fullPath.compare(0, prefix.size(), prefix) == 0) {
            return fullPath.substr(prefix.size());
        }
    }
    return fullPath;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    FileBytes data = getFileBytes(name);
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

std::vector<unsigned char> FileUtils::readFileAtPath(const std::string& path) {
    std::vector<unsigned char> data;
    std::string error;
    if (!readWholeFile(path, data, error)) {
        log("FileUtils: cannot read %s: %s", printable(path).c_str(), error.c_str());
        return {};
    }
    return data;
}

std::string FileUtils::getWritablePath() const {
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        folder = writableFolder_;
    }
    // An empty setting means the default, so setWritablePath("") goes back to it. The default is a
    // joined path and never empty, which keeps the back() call below valid.
    if (folder.empty()) folder = defaultDataDirectory();
    ensureDirectory(folder);
    if (folder.back() != '/') folder += '/';
    return folder;
}

void FileUtils::setWritablePath(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    writableFolder_ = folder;
}

std::string defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and the home folder is used instead.
    if (xdg && xdg[0] == '/') return join(tidyFolder(xdg), "tidepool");
    std::string home;
    const char* homeVariable = std::getenv("HOME");
    if (homeVariable && homeVariable[0] == '/') {
        home = homeVariable;
    } else {
        struct passwd entry;
        struct passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
            // pw_dir points into the local buffer, so the text is copied before that buffer goes
            // out of scope.
            home = found->pw_dir;
        }
    }
    if (home.empty()) {
        log("FileUtils: no home folder known; keeping data under the working directory");
        home = ".";
    }
    return join(tidyFolder(home), ".local/share/tidepool");
}

bool ensureDirectory(const std::string& folder) {
    if (folder.empty()) {
        log("FileUtils: empty folder name");
        return false;
    }
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        log("FileUtils: %s exists and is not a folder", printable(folder).c_str());
        return false;
    }
    // Create each missing parent in turn.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // For "/a/b" the parts are "/a" and then "/a/b"; the search starts at index 1 to skip the
        // leading slash.
        std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        // EEXIST is accepted because a parent usually exists already, or another process may have
        // just made it.
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            log("FileUtils: cannot create folder %s: %s", printable(part).c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // EEXIST also covers a plain file of that name, so the final path is checked once more.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        log("FileUtils: cannot create folder %s", printable(folder).c_str());
        return false;
    }
    return true;
}

}  // namespace fw
