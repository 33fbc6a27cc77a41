// Finding and reading the app's data files through an ordered list of sources — plain folders, or a
// folder inside a zip archive (the APK's assets/ on Android) — and the folder the app may write to.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FileSource.h"

namespace fw {

class FileUtils {
public:
    // The process-wide instance, created on first use with no search folders.
    static FileUtils* getInstance();

    // Replaces the search folders. Earlier folders win. Relative folders are taken from the working
    // directory; with no folders at all, names are looked up in the working directory.
    void setSearchPaths(const std::vector<std::string>& folders);
    // Appends a folder (or puts it first when `front` is true). An empty folder means the working
    // directory; a folder already in the list is not added twice.
    void addSearchPath(const std::string& folder, bool front = false);
    // The roots of the sources in search order (an archive's is "<archive>/<folder>").
    std::vector<std::string> getSearchPaths() const;
    // Adds the files under `folderInArchive` of the zip archive `archivePath` as one more source
    // (first when `front`). An archive that cannot be read is logged once and holds no files, so
    // every name then looks missing, exactly as with a folder that lacks them.
    void addArchive(const std::string& archivePath, const std::string& folderInArchive, bool front = false);

    // The path of the first search folder holding `name` as a regular file; empty string and a log
    // line when it is missing or refused. Names come from game data, so only relative names that stay
    // inside the search folders are accepted ("a/../b" is fine, "../b" is refused); an absolute path
    // is accepted only when it already lies inside one of the search folders (a path this function
    // returned earlier).
    std::string fullPathForFilename(const std::string& name) const;
    // True when fullPathForFilename would find the file. A missing file is not logged (it is a
    // question, not an error); a refused name is.
    bool isFileExist(const std::string& name) const;
    // The whole file `name` (resolved as above); empty and a log line when missing, refused or
    // unreadable. Allocates the file's size.
    std::vector<unsigned char> getFileData(const std::string& name) const;
    // As getFileData, without a copy where the source can avoid it (a stored archive entry is a
    // view into the mapped archive).
    FileBytes getFileBytes(const std::string& name) const;
    // The name `fullPath` has inside the source it lies in ("sounds/x.mp3" for "<root>/sounds/x.mp3"):
    // what a host that opens its own assets is given. A path in no source comes back unchanged.
    std::string assetNameForPath(const std::string& fullPath) const;
    // As getFileData, as a byte string.
    std::string getStringFromFile(const std::string& name) const;

    // The folder the app may write to, ending with '/'; created when missing. Default: the data
    // folder ($XDG_DATA_HOME/tidepool, else ~/.local/share/tidepool).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& folder);

    // Reads a file at a path the program itself chose (a command-line argument, a file it wrote),
    // with no search folders and no name checks. Never use it for names taken from game data. Empty
    // and a log line when the file cannot be read.
    static std::vector<unsigned char> readFileAtPath(const std::string& path);

private:
    FileUtils() = default;
    struct Found {
        std::shared_ptr<FileSource> source;
        std::string relative;
        std::string fullPath;
    };
    // Resolves without logging a missing file; `refused` tells a refused name from a missing one.
    Found resolve(const std::string& name, bool& refused) const;
    void addSource(std::shared_ptr<FileSource> source, bool front);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<FileSource>> sources_;
    std::string writableFolder_;
};

// Lexically tidies a relative name: drops "." and empty segments and applies "..". False when a ".."
// would climb above the start (the name escapes its folder).
bool normaliseRelativeName(const std::string& name, std::string& out);

// The per-user data folder of the app: $XDG_DATA_HOME/tidepool when that variable holds an absolute
// path, else $HOME/.local/share/tidepool (the password database's home when HOME is unset). Not
// created here.
std::string defaultDataDirectory();
// Creates `folder` and its parents when missing (mode 0700 for the ones created). False, with a log
// line, when that fails or the path is not a folder.
bool ensureDirectory(const std::string& folder);

}  // namespace fw
