// `cmake --install` gives a game that runs from its prefix: the binary, the asset pack beside it,
// and the desktop entry with its icon for the system's menus.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(InstallTest, installedGameRunsFromItsPrefixWithItsOwnAssets) {
    std::string folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/InstallTest";
    std::string prefix = folder + "/prefix";
    ASSERT_EQ(shell("rm -rf '" + folder + "' && mkdir -p '" + folder + "'"), 0);
    ASSERT_EQ(shell(std::string("'") + TIDEPOOL_CMAKE + "' --install '" + TIDEPOOL_BINARY_DIR +
                    "' --prefix '" + prefix + "' > '" + folder + "/install.log' 2>&1"),
              0)
        << readAll(folder + "/install.log");

    std::string entry = readAll(prefix + "/share/applications/tidepool.desktop");
    EXPECT_NE(entry.find("Exec=tidepool"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=tidepool"), std::string::npos) << entry;
    EXPECT_NE(readAll(prefix + "/share/icons/hicolor/scalable/apps/tidepool.svg").find("<svg"),
              std::string::npos);
    EXPECT_FALSE(readAll(prefix + "/" TIDEPOOL_INSTALL_ASSETDIR "/manifest.json").empty());

    // The installed launcher, run from elsewhere, takes the pack beside it and reaches the menu.
    std::string log = folder + "/run.log", dump = folder + "/scene.json";
    ASSERT_EQ(shell("cd / && env -u TIDEPOOL_ASSET_DIR '" + prefix +
                    "/" TIDEPOOL_INSTALL_BINDIR "/tidepool' --headless --start menu --frames 30 --data-dir '" + folder +
                    "/data' --dump-scene '" + dump + "' 2>'" + log + "'"),
              0)
        << readAll(log);
    // Found relative to the launcher (prefix/bin/../share/tidepool/assets), not at the configured prefix.
    EXPECT_NE(readAll(log).find("assets from " + prefix + "/" TIDEPOOL_INSTALL_BINDIR "/../"), std::string::npos)
        << readAll(log);
    std::string scene = readAll(dump);
    EXPECT_NE(scene.find("\"class\": \"MainMenu\""), std::string::npos);
    EXPECT_NE(scene.find("\"frame\": \"splash_bg.png\""), std::string::npos) << "the menu found no art";
    shell("rm -rf '" + prefix + "'");
}

// The installed launcher finds its pack from the install prefix and $TIDEPOOL_ASSET_DIR alone:
// neither the build folder nor the source folder is written into it (the debug information, which
// a distribution strips off into its own package, aside).
TEST(InstallTest, installedLauncherCarriesNoBuildOrSourcePath) {
    std::string folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/InstallPathsTest";
    std::string prefix = folder + "/prefix";
    ASSERT_EQ(shell("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && '" + TIDEPOOL_CMAKE + "' --install '" +
                    TIDEPOOL_BINARY_DIR + "' --prefix '" + prefix + "' > '" + folder +
                    "/install.log' 2>&1"),
              0)
        << readAll(folder + "/install.log");
    std::string stripped = folder + "/tidepool.stripped";
    ASSERT_EQ(shell("objcopy --strip-debug '" + prefix + "/" TIDEPOOL_INSTALL_BINDIR "/tidepool' '" + stripped + "'"), 0);
    std::string binary = readAll(stripped);
    ASSERT_GT(binary.size(), 100000u);
    for (const std::string& path : {std::string(TIDEPOOL_BINARY_DIR), std::string(TIDEPOOL_SOURCE_DIR)}) {
        EXPECT_EQ(binary.find(path), std::string::npos) << "the installed launcher mentions " << path;
    }
    shell("rm -rf '" + folder + "'");
}
