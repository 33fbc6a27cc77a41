/*
 * Replays stored inputs through the fuzz entry functions as ordinary tests. Each test pairs a
 * corpus folder with an entry, and one shared helper reads the regular files of that folder and
 * passes their raw bytes on.
 */
#include "entries/FuzzEntries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Entry = int (*)(const uint8_t*, size_t);

// Feeds every corpus file of `name` through `entry`; a broken invariant aborts the test process.
void replayCorpus(const std::string& name, Entry entry) {
    const std::filesystem::path folder = std::filesystem::path(TIDEPOOL_SOURCE_DIR) / "fuzz" / "corpus" / name;
    // A missing folder stops the helper here, before directory_iterator would throw.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int replayed = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this line from being parsed as a
        // function declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.path().string());
        // An empty file arrives with size 0 and possibly a null pointer, so an entry must not read
        // before checking the size.
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++replayed;
    }
    // Without this count, a folder holding no files would pass with nothing tested.
    EXPECT_GT(replayed, 0) << "the corpus of " << name << " is empty";
}

}  // namespace

TEST(FuzzCorpusTest, keyValueReaderHoldsOnEveryCorpusFile) { replayCorpus("keyvalue", fuzzKeyValue); }

TEST(FuzzCorpusTest, scoresStringPathHoldsOnEveryCorpusFile) { replayCorpus("scores", fuzzScores); }

TEST(FuzzCorpusTest, plistReaderHoldsOnEveryCorpusFile) { replayCorpus("plist", fuzzPlist); }

TEST(FuzzCorpusTest, pvrCczReaderHoldsOnEveryCorpusFile) { replayCorpus("pvrccz", fuzzPvrCcz); }

TEST(FuzzCorpusTest, bitmapFontReaderHoldsOnEveryCorpusFile) { replayCorpus("bmfont", fuzzBMFont); }

TEST(FuzzCorpusTest, inputScriptReaderHoldsOnEveryCorpusFile) { replayCorpus("inputscript", fuzzInputScript); }

TEST(FuzzCorpusTest, atlasReaderHoldsOnEveryCorpusFile) { replayCorpus("atlas", fuzzAtlas); }

TEST(FuzzCorpusTest, pngReaderHoldsOnEveryCorpusFile) { replayCorpus("png", fuzzPng); }
