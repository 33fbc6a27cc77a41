#include "AssetLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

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
    if (const char* fromEnvironment = std::getenv("TIDEPOOL_ASSET_DIR")) candidates.push_back(fromEnvironment);
    // An installed copy uses the pack installed beside it (prefix/bin → prefix/share), even where
    // the build tree it came from is still around; a build-tree binary finds none there.
    candidates.push_back(executableDirectory(argv0) + "/../share/tidepool/assets");
    candidates.push_back(TIDEPOOL_INSTALLED_ASSET_DIR);
    candidates.push_back(TIDEPOOL_ASSET_DIR);
    for (const std::string& folder : candidates) {
        if (isDirectory(folder)) return folder;
    }
    return std::string();
}
