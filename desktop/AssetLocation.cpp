#include "AssetLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "core/Log.h"

namespace {

bool isDirectory(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string executableDirectory(const std::string& argv0) {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path = n > 0 ? std::string(buffer, size_t(n)) : argv0;
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string findAssetDirectory(const std::string& argv0) {
    std::vector<std::string> candidates;
    if (const char* fromEnvironment = std::getenv("TIDEPOOL_ASSET_DIR")) {
        // Asked for by name: when it cannot be used, say so rather than quietly take another pack.
        struct stat info;
        if (fromEnvironment[0] == '\0') {
            fw::log("tidepool: TIDEPOOL_ASSET_DIR is empty; skipped");
        } else if (stat(fromEnvironment, &info) != 0) {
            fw::log("tidepool: TIDEPOOL_ASSET_DIR %s skipped: %s", fromEnvironment, std::strerror(errno));
        } else if (!S_ISDIR(info.st_mode)) {
            fw::log("tidepool: TIDEPOOL_ASSET_DIR %s skipped: not a folder", fromEnvironment);
        } else {
            candidates.push_back(fromEnvironment);
        }
    }
    const std::string here = executableDirectory(argv0);
    // A pack beside the executable: an unpacked copy of the game, or the build tree's link to the
    // pack it generates.
    candidates.push_back(here + "/assets");
    // An installed copy uses the pack installed with it (bin → share, or games → share/games),
    // even where the build tree it came from is still around.
    candidates.push_back(here + "/" + TIDEPOOL_ASSET_DIR_FROM_BINDIR);
    candidates.push_back(TIDEPOOL_INSTALLED_ASSET_DIR);
    for (const std::string& folder : candidates) {
        if (isDirectory(folder)) return folder;
    }
    return std::string();
}
