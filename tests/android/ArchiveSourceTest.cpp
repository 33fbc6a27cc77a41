// FileUtils reading from a zip archive's assets/ folder as from a plain folder: names, full paths,
// stored entries read in place, and the same log line and fallback for a damaged archive or a
// missing entry as for a missing file.
#include <unzip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ArchiveSupport.h"
#include "TempFolder.h"
#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "platform/FileUtils.h"
#include "sprites/TextureCache.h"

namespace {

// Checks FileUtils and the texture cache against small zips built for each test: a sound archive,
// sources that cannot supply the file, and entries with one damaged byte. Both singletons outlive
// a test, so the fixture saves the search paths, puts them back and empties the cache. To damage
// an entry, dataOffset finds where its data starts and flipByteAt changes a byte from there on.
class ArchiveSourceTest : public ::testing::Test {
protected:
    void SetUp() override { saved = files()->getSearchPaths(); }
    void TearDown() override {
        // A texture left in the cache could answer a later test's addImage for the same name
        // without its archive being read.
        fw::TextureCache::getInstance()->removeAllTextures();
        fw::AutoreleasePool::getInstance().clear();
        files()->setSearchPaths(saved);
    }
    static fw::FileUtils* files() { return fw::FileUtils::getInstance(); }

    // A small PNG: the generated pack's smallest picture will do, read as bytes.
    static std::string somePng() {
        return archivetest::readAll(std::string(TIDEPOOL_ASSET_DIR) + "/TP/ingame/bar/bar_yellow.png");
    }
    std::string apk(const std::vector<archivetest::Entry>& entries) {
        std::string path = folder.file("app.apk");
        archivetest::zipEntries(path, entries);
        return path;
    }
    // Where the bytes of `entry` start inside `archive`.
    static long dataOffset(const std::string& archive, const std::string& entry) {
        unzFile zip = unzOpen64(archive.c_str());
        EXPECT_NE(zip, nullptr);
        // The last argument 1 makes the name match case-sensitive. EXPECT is used because gtest's
        // ASSERT macros cannot stand in a function that returns a value.
        EXPECT_EQ(unzLocateFile(zip, entry.c_str(), 1), UNZ_OK) << entry;
        EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        // The stream position is known only while the entry is open; it lies past the local
        // header, at the first stored or deflated byte.
        long offset = long(unzGetCurrentFileZStreamPos64(zip));
        unzCloseCurrentFile(zip);
        unzClose(zip);
        return offset;
    }
    static void flipByteAt(const std::string& path, long offset) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(offset);
        char c = 0;
        f.get(c);
        // Reading moved the file's single position on by one, so without this seek the next byte
        // would be overwritten. XOR with a nonzero value changes whatever byte is there, and the
        // file keeps its length.
        f.seekp(offset);
        f.put(char(c ^ 0x5a));
    }

    test::TempFolder folder;
    std::vector<std::string> saved;
};

TEST_F(ArchiveSourceTest, theAssetsFolderOfAnApkReadsLikeAFolder) {
    std::string text(5000, 'x');
    // Every seventh letter differs (a, h, o, v, c, ...), so the text still deflates well but is
    // not one repeated byte.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = char('a' + i % 26);
    std::string png = somePng();
    // The flag is true for an entry stored as it is and false for a deflated one. The last two
    // entries lie outside assets/ and must stay out of reach.
    std::string path = apk({{"assets/TP/a.png", png, true},
                            {"assets/localstrings/en.plist", text, false},
                            {"assets/TP/sub/", "", true},
                            {"classes.dex", "dex", false},
                            {"res/TP/b.png", png, true}});
    files()->setSearchPaths({});
    files()->addArchive(path, "assets");
    ASSERT_EQ(files()->getSearchPaths(), std::vector<std::string>{path + "/assets"});

    fw::FileBytes stored = files()->getFileBytes("TP/a.png");
    EXPECT_TRUE(stored.isView()) << "a stored entry is read in place";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data()), stored.size()), png);
    // The ".." here folds back inside assets/, so the name is allowed, unlike ../classes.dex
    // below. Deflated bytes have to be unpacked into memory, hence no view.
    fw::FileBytes deflated = files()->getFileBytes("localstrings/../localstrings/en.plist");
    EXPECT_FALSE(deflated.isView());
    EXPECT_EQ(files()->getStringFromFile("localstrings/en.plist"), text);

    // Full paths name the entry inside the archive and can be handed back.
    std::string full = files()->fullPathForFilename("TP/a.png");
    EXPECT_EQ(full, path + "/assets/TP/a.png");
    EXPECT_EQ(files()->getFileData(full).size(), png.size());
    ASSERT_NE(fw::TextureCache::getInstance()->addImage("TP/a.png"), nullptr);

    fw::LogCapture log;
    // Two names exist only at the archive's root, one climbs out of assets/, TP/b.png exists only
    // under res/, and TP/sub is a folder, not a file.
    for (const char* outside : {"classes.dex", "../classes.dex", "res/TP/b.png", "TP/b.png", "TP/sub"}) {
        EXPECT_FALSE(files()->isFileExist(outside)) << outside;
    }
    EXPECT_TRUE(log.contains("refused file name that leaves the search folders: ../classes.dex")) << log.text();
}

TEST_F(ArchiveSourceTest, aDamagedArchiveOrAMissingEntryLooksLikeAMissingFile) {
    std::string good = apk({{"assets/TP/a.png", somePng(), true}});
    std::string truncated = folder.file("truncated.apk");
    {
        std::string bytes = archivetest::readAll(good);
        // A zip ends with the record that locates its directory, 22 bytes when it has no comment,
        // so losing 30 bytes leaves the entry's data but no way to find it.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() - 30);
    }
    std::string notZip = folder.write("plain.apk", "this is no archive at all");
    std::string emptyFolder = folder.file("empty");
    std::filesystem::create_directories(emptyFolder);

    struct Case {
        const char* what;
        std::function<void()> install;
        int extraLines;  // lines logged when the source is added
    } cases[] = {
        {"a folder without the file", [&] { files()->addSearchPath(emptyFolder); }, 0},
        {"an archive without the entry", [&] { files()->addArchive(good, "assets"); }, 0},
        {"an archive cut short", [&] { files()->addArchive(truncated, "assets"); }, 1},
        {"a file that is not an archive", [&] { files()->addArchive(notZip, "assets"); }, 1},
        {"an archive that is not there", [&] { files()->addArchive(folder.file("none.apk"), "assets"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files()->setSearchPaths({});
        // Capturing starts just before the source is added, so the count holds that step's lines
        // alone.
        fw::LogCapture log;
        c.install();
        EXPECT_EQ(log.count(), c.extraLines) << log.text();
        if (c.extraLines) {
            EXPECT_TRUE(log.contains("its files count as missing")) << log.text();
        }
        log.clear();
        EXPECT_EQ(fw::TextureCache::getInstance()->addImage("TP/missing.png"), nullptr);
        // The whole log is compared, not searched: each of the five sources must give this one
        // line and nothing more.
        EXPECT_EQ(log.text(), "FileUtils: file not found: TP/missing.png\n");
    }
}

TEST_F(ArchiveSourceTest, aDamagedEntryIsUnreadableLikeAnUnreadableFile) {
    // Text that deflate cannot squeeze much, so the damaged byte lands inside its stream.
    std::string text(20000, ' ');
    uint32_t state = 1;
    // A fixed start value gives the same text on every run; unsigned overflow simply wraps. The
    // first state is 1103527590, whose upper 16 bits are 16838, and 16838 % 26 = 16 gives 'q'.
    // Random letters need about 4.7 bits each, so the stream stays near 11,700 bytes and offset
    // 2000 falls well inside it.
    for (char& c : text) c = char('a' + ((state = state * 1103515245u + 12345u) >> 16) % 26);
    std::string path = apk({{"assets/TP/a.png", somePng(), true}, {"assets/TP/a.plist", text, false}});
    // A stored entry has no compressed stream that could fail to unpack, so its checksum is what
    // gives the changed byte away. Both flips come before addArchive, which then opens the file
    // already damaged.
    flipByteAt(path, dataOffset(path, "assets/TP/a.png") + 100);
    flipByteAt(path, dataOffset(path, "assets/TP/a.plist") + 2000);
    files()->setSearchPaths({});
    files()->addArchive(path, "assets");

    fw::LogCapture log;
    EXPECT_EQ(fw::TextureCache::getInstance()->addImage("TP/a.png"), nullptr);
    EXPECT_TRUE(log.contains("FileUtils: cannot read " + path + "/assets/TP/a.png: entry damaged")) << log.text();
    EXPECT_TRUE(log.contains("TextureCache: \"" + path + "/assets/TP/a.png\" is empty or unreadable")) << log.text();
    log.clear();
    // Damage found partway gives an empty string, not the part of the text already unpacked.
    EXPECT_EQ(files()->getStringFromFile("TP/a.plist"), "");
    EXPECT_TRUE(log.contains("FileUtils: cannot read " + path + "/assets/TP/a.plist: entry damaged")) << log.text();
}

}  // namespace
