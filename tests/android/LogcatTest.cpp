// The log through Android's liblog: each line reaches it under the tag "tidepool" at its level. On
// Linux, Debian's liblog prints what it is given to stderr as "tag L date pid tid text", which the
// test reads back from a file it points stderr at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Swap.h"
#include "TempFolder.h"
#include "android/LogcatLog.h"
#include "core/Log.h"
#include "platform/FileUtils.h"

namespace {

// Everything written to stderr while `body` runs.
template <class Body>
std::string stderrOf(const test::TempFolder& folder, Body body) {
    std::string path = folder.file("stderr.txt");
    std::fflush(stderr);
    int saved = ::dup(2);
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    ::close(file);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The logcat line holding `fragment`, or empty.
std::string lineWith(const std::string& text, const std::string& fragment) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(fragment) != std::string::npos) return line;
    }
    return "";
}

TEST(LogcatTest, gameLinesReachLiblogWithTheirLevelUnderTheTag) {
    test::TempFolder folder;
    fw::FileUtils::getInstance()->setSearchPaths({folder.path()});
    std::string text = stderrOf(folder, [] {
        fw::LogWriter previous = fw::setLogWriter(fw::writeToLogcat);
        Swap* swap = Swap::create();
        swap->retain();
        swap->getTile(64);                                   // the game's own diagnostic
        fw::FileUtils::getInstance()->fullPathForFilename("TP/none.png");  // a missing file
        fw::logAt(fw::LogLevel::Error, "an error line");
        swap->release();
        fw::setLogWriter(previous);
        fw::log("back on stderr");
    });
    struct Case {
        const char* fragment;
        const char* prefix;
    } cases[] = {
        {"get tile from swap.tiles error:the index:64 not in(0-63).", "tidepool I "},
        {"FileUtils: file not found: TP/none.png", "tidepool W "},
        {"an error line", "tidepool E "},
    };
    for (const Case& c : cases) {
        std::string line = lineWith(text, c.fragment);
        EXPECT_EQ(line.rfind(c.prefix, 0), 0u) << c.fragment << " came out as: " << line << "\nall:\n" << text;
    }
    // Once the writer is put back, lines go to stderr bare again, not through liblog.
    EXPECT_EQ(lineWith(text, "back on stderr"), "back on stderr");
}

}  // namespace
