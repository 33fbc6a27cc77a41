/*
 * Checks how file names become full paths and file contents, using real files in temporary
 * folders. A name is looked up in the search folders in order, and one that is missing or points
 * outside them gives an empty result and a log message, which the tests read through a log
 * capture. The search folders belong to a shared instance, so the fixture saves and restores them
 * around each test. The FileUtilsPathTest cases run without that fixture and put back the process
 * or instance state they change themselves.
 */
#include "platform/FileUtils.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "TempFolder.h"

namespace {

// Puts the shared instance's search folders back after each test.
class FileUtilsTest : public ::testing::Test {
protected:
    // Keeps a copy of the list, because the tests replace the instance's own.
    void SetUp() override { saved_ = files->getSearchPaths(); }
    void TearDown() override { files->setSearchPaths(saved_); }

    fw::FileUtils* files = fw::FileUtils::getInstance();

private:
    std::vector<std::string> saved_;
};

// Builds the string from the byte range, so its length is that of the data even if the data holds
// zero bytes.
std::string bytesToString(const std::vector<unsigned char>& data) { return std::string(data.begin(), data.end()); }

}  // namespace

TEST_F(FileUtilsTest, earlierSearchFoldersWin) {
    test::TempFolder pack, fallback;
    pack.write("TP/a.txt", "from pack");
    fallback.write("TP/a.txt", "from fallback");
    fallback.write("TP/b.txt", "only fallback");

    files->setSearchPaths({pack.path(), fallback.path()});
    EXPECT_EQ(files->fullPathForFilename("TP/a.txt"), pack.file("TP/a.txt"));
    EXPECT_EQ(files->getStringFromFile("TP/a.txt"), "from pack");
    EXPECT_EQ(files->getStringFromFile("TP/b.txt"), "only fallback");

    // A folder put in front takes over; adding a known folder again changes nothing.
    files->addSearchPath(fallback.path() + "/", true);
    // The trailing slash does not make it a new folder, and asking for the front does not move a
    // known one, so the pack still wins.
    EXPECT_EQ(files->getStringFromFile("TP/a.txt"), "from pack");
    // Leaves the fallback out of the list, so that adding it again really inserts it at the front.
    files->setSearchPaths({pack.path()});
    files->addSearchPath(fallback.path(), true);
    EXPECT_EQ(files->getStringFromFile("TP/a.txt"), "from fallback");
    // Stops the test here if the size is wrong, since the next line reads index 1.
    ASSERT_EQ(files->getSearchPaths().size(), 2u);
    EXPECT_EQ(files->getSearchPaths()[1], pack.path());
}

TEST_F(FileUtilsTest, fullPathsCanBePassedBackIn) {
    test::TempFolder pack;
    pack.write("TP/font.fnt", "info");
    files->setSearchPaths({pack.path()});
    std::string full = files->fullPathForFilename("TP/./font.fnt");
    EXPECT_EQ(full, pack.file("TP/font.fnt"));
    // An absolute path is accepted when it lies inside a search folder, so looking up a result
    // again gives the same result.
    EXPECT_EQ(files->fullPathForFilename(full), full);
    EXPECT_EQ(bytesToString(files->getFileData(full)), "info");
    EXPECT_TRUE(files->isFileExist(full));
}

TEST_F(FileUtilsTest, missingFilesAreLoggedEmptyResults) {
    test::TempFolder pack;
    pack.write("TP/folder/x.txt", "x");
    files->setSearchPaths({pack.path()});
    fw::LogCapture capture;
    EXPECT_FALSE(files->isFileExist("TP/nothing.png"));
    EXPECT_EQ(capture.count(), 0) << "a question is not an error";

    EXPECT_EQ(files->fullPathForFilename("TP/nothing.png"), "");
    EXPECT_TRUE(capture.contains("file not found: TP/nothing.png"));
    capture.clear();
    EXPECT_TRUE(files->getFileData("TP/nothing.png").empty());
    // The lookup inside getFileData() must not add a second message of its own.
    EXPECT_EQ(capture.count(), 1) << capture.text();
    capture.clear();
    EXPECT_EQ(files->getStringFromFile("TP/folder"), "") << "a folder is not a file";
    EXPECT_TRUE(capture.contains("file not found"));
}

TEST_F(FileUtilsTest, namesThatLeaveTheSearchFoldersAreRefused) {
    test::TempFolder root;
    // This file really exists just above the only search folder, so a refused name cannot be
    // confused with a missing file.
    root.write("secret.txt", "secret");
    root.write("pack/TP/ok.txt", "ok");
    files->setSearchPaths({root.path() + "/pack"});

    struct Case {
        // A std::string and not a C string, because one name holds a NUL. Its explicit length is 9
        // + 1 + 4 = 14; cut at the NUL, it would name the existing TP/ok.txt.
        std::string name;
        const char* logged;
    };
    // Depth decides, not the first part: "TP/../../secret.txt" goes down one and up two, ending
    // above the pack. The absolute path through "/pack/../" starts with the search folder's text
    // but still ends outside it.
    const Case cases[] = {
        {"../secret.txt", "leaves the search folders"},
        {"TP/../../secret.txt", "leaves the search folders"},
        {"./../secret.txt", "leaves the search folders"},
        {root.file("secret.txt"), "absolute path outside"},
        {root.path() + "/pack/../secret.txt", "absolute path outside"},
        {"/etc/passwd", "absolute path outside"},
        {std::string("TP/ok.txt\0.png", 14), "NUL byte"},
        {"", "empty file name"},
        {".", "leaves the search folders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps one case's message from satisfying the next.
        fw::LogCapture capture;
        EXPECT_EQ(files->fullPathForFilename(c.name), "");
        EXPECT_TRUE(files->getFileData(c.name).empty());
        EXPECT_FALSE(files->isFileExist(c.name));
        EXPECT_TRUE(capture.contains(c.logged)) << capture.text();
    }
    // Climbing that stays inside is fine.
    EXPECT_EQ(files->getStringFromFile("TP/sub/../ok.txt"), "ok");
}

TEST_F(FileUtilsTest, relativeFoldersAreAnchoredAtTheWorkingDirectory) {
    test::TempFolder root;
    root.write("assets/a.txt", "a");
    // The working directory belongs to the whole process, so it is saved here and put back before
    // the checks.
    std::string saved = std::filesystem::current_path().string();
    std::filesystem::current_path(root.path());
    // The working directory may be reported with symbolic links resolved, so the expected folder
    // is built from the canonical root.
    files->setSearchPaths({"assets"});
    std::filesystem::current_path(saved);
    // The folder was fixed when added, so a later change of directory does not move it.
    EXPECT_EQ(files->getSearchPaths()[0], std::filesystem::canonical(root.path()).string() + "/assets");
    EXPECT_EQ(files->getStringFromFile("a.txt"), "a");
}

TEST_F(FileUtilsTest, emptyFileIsEmptyWithoutError) {
    test::TempFolder pack;
    pack.write("zero.bin", "");
    files->setSearchPaths({pack.path()});
    // An empty result alone could also mean a missing file; the silent log is what tells the two
    // apart.
    fw::LogCapture capture;
    EXPECT_TRUE(files->isFileExist("zero.bin"));
    EXPECT_TRUE(files->getFileData("zero.bin").empty());
    EXPECT_EQ(capture.count(), 0) << capture.text();
}

TEST(FileUtilsPathTest, normalisingRelativeNames) {
    struct Case {
        const char* name;
        bool ok;
        const char* tidy;
    };
    // Going above the start at any point fails, even if later parts go down again: "a/../../b"
    // reaches depth 1, 0, then -1. Ending exactly at the start is allowed and gives an empty name.
    // Only a part that is exactly ".." climbs, so "..." and "..b" are ordinary names.
    const Case cases[] = {
        {"a/b/c.png", true, "a/b/c.png"},
        {"a//b/./c.png", true, "a/b/c.png"},
        {"a/b/../c.png", true, "a/c.png"},
        {"a/..", true, ""},
        {"..", false, ""},
        {"a/../../b", false, ""},
        {"...", true, "..."},
        {"a/..b", true, "a/..b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a value no case expects, so that an empty result shows the output was really
        // written.
        std::string out = "?";
        EXPECT_EQ(fw::normaliseRelativeName(c.name, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.tidy);
        }
    }
}

TEST(FileUtilsPathTest, dataFolderFollowsXdgThenHome) {
    // The value is copied because setenv() may invalidate the pointer from getenv(). A null
    // pointer cannot initialise a std::string, and the flag below keeps unset apart from empty.
    std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";

    ::setenv("XDG_DATA_HOME", "/somewhere/data/", 1);
    // The trailing slash of the variable must not be doubled in the result.
    EXPECT_EQ(fw::defaultDataDirectory(), "/somewhere/data/tidepool");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/player", 1);
    // A relative XDG value counts as not set, so the folder under HOME is used.
    EXPECT_EQ(fw::defaultDataDirectory(), "/home/player/.local/share/tidepool");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fw::defaultDataDirectory(), "/home/player/.local/share/tidepool");

    // If the variable was not set before, nothing is needed: it was unset for the last check.
    if (hadXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(FileUtilsPathTest, writablePathIsCreated) {
    test::TempFolder root;
    auto* files = fw::FileUtils::getInstance();
    // Neither "a" nor "b" exists yet, so both levels have to be created.
    files->setWritablePath(root.path() + "/a/b");
    EXPECT_EQ(files->getWritablePath(), root.path() + "/a/b/");
    struct stat info;
    // The file type below may be read only if stat() succeeded and filled in the structure.
    ASSERT_EQ(::stat((root.path() + "/a/b").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    root.write("plain", "x");
    fw::LogCapture capture;
    // An existing plain file in the way is a failure, not a folder that is already there.
    EXPECT_FALSE(fw::ensureDirectory(root.path() + "/plain"));
    EXPECT_TRUE(capture.contains("not a folder"));
    // The instance is shared, so it must not keep pointing into this test's temporary folder.
    files->setWritablePath("");
}
