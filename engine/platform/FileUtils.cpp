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
    if (normaliseRelativeName(out.substr(1), collapsed)) return "/" + collapsed;
    return "/";
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder == "/") return "/" + name;
    return folder + "/" + name;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string printable(const std::string& name) { return escapeForLog(name); }

}  // namespace

bool normaliseRelativeName(const std::string& name, std::string& out) {
    std::vector<std::string> segments;
    size_t start = 0;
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
    std::lock_guard<std::mutex> lock(mutex_);
    searchFolders_.clear();
    for (const std::string& folder : folders) {
        std::string tidy = tidyFolder(folder);
        bool known = false;
        for (const std::string& existing : searchFolders_) known = known || existing == tidy;
        if (!known) searchFolders_.push_back(tidy);
    }
}

void FileUtils::addSearchPath(const std::string& folder, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string tidy = tidyFolder(folder);
    for (const std::string& existing : searchFolders_) {
        if (existing == tidy) return;
    }
    if (front) {
        searchFolders_.insert(searchFolders_.begin(), tidy);
    } else {
        searchFolders_.push_back(tidy);
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchFolders_;
}

std::string FileUtils::resolve(const std::string& name, bool& refused) const {
    refused = false;
    if (name.empty()) {
        log("FileUtils: empty file name");
        refused = true;
        return std::string();
    }
    if (name.find('\0') != std::string::npos) {
        log("FileUtils: refused file name with a NUL byte: %s", printable(name).c_str());
        refused = true;
        return std::string();
    }

    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        folders = searchFolders_;
    }
    if (folders.empty()) folders.push_back(tidyFolder(""));

    if (name[0] == '/') {
        // Only a path inside one of the folders is accepted: anything else would let data name any
        // file on the machine.
        for (const std::string& folder : folders) {
            std::string prefix = folder == "/" ? "/" : folder + "/";
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            std::string relative;
            if (!normaliseRelativeName(name.substr(prefix.size()), relative) || relative.empty()) continue;
            std::string path = join(folder, relative);
            return isRegularFile(path) ? path : std::string();
        }
        log("FileUtils: refused absolute path outside the search folders: %s", printable(name).c_str());
        refused = true;
        return std::string();
    }

    std::string relative;
    if (!normaliseRelativeName(name, relative) || relative.empty()) {
        log("FileUtils: refused file name that leaves the search folders: %s", printable(name).c_str());
        refused = true;
        return std::string();
    }
    for (const std::string& folder : folders) {
        std::string path = join(folder, relative);
        if (isRegularFile(path)) return path;
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    bool refused = false;
    std::string path = resolve(name, refused);
    if (path.empty() && !refused) log("FileUtils: file not found: %s", printable(name).c_str());
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    bool refused = false;
    return !resolve(name, refused).empty();
}

std::vector<unsigned char> FileUtils::getFileData(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    return readFileAtPath(path);
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<unsigned char> data = getFileData(name);
    return std::string(data.begin(), data.end());
}

std::vector<unsigned char> FileUtils::readFileAtPath(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        log("FileUtils: cannot open %s: %s", printable(path).c_str(), std::strerror(errno));
        return {};
    }
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        data.insert(data.end(), buffer, buffer + got);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        log("FileUtils: error while reading %s", printable(path).c_str());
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
        std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            log("FileUtils: cannot create folder %s: %s", printable(part).c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
    }
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        log("FileUtils: cannot create folder %s", printable(folder).c_str());
        return false;
    }
    return true;
}

}  // namespace fw
