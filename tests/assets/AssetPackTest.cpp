// Checks of the generated asset pack as files: every atlas property list is well formed and its
// frames lie inside its texture, SD and HD atlases hold the same frames, bitmap fonts cover every
// character the language files use, and the three language files agree on their keys.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kPack = TIDEPOOL_ASSET_DIR;

// A file that cannot be opened gives an empty vector rather than an error. The format readers
// below therefore test the size before they index, and report such a file as having the wrong
// format.
std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Big-endian read, used for the CCZ and PNG headers. Each byte is widened before the shift,
// because a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// Little-endian read, used for PVR, WAV and Vorbis headers: the bytes 'P', 'V', 'R', 3 give
// 0x03525650. As with be32, the caller must have checked that four bytes are there.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// An empty error means the size can be used. The dimensions stay -1 if the header was not reached,
// but a PVR with the wrong data size has both dimensions and an error, so test error first.
struct ImageSize {
    int width = -1;
    int height = -1;
    std::string error;
};

// Width and height from a PNG's header chunk, or from the PVR v3 header inside a CCZ wrapper
// (checking the layout the engine's loader expects: zlib, version 2, RGBA8888, one surface).
ImageSize imageSize(const fs::path& path) {
    ImageSize size;
    std::vector<unsigned char> data = readFile(path);
    const std::string name = path.filename().string();
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".pvr.ccz") == 0) {
        if (data.size() < 16 || std::string(data.begin(), data.begin() + 4) != "CCZ!") {
            size.error = "no CCZ! header";
            return size;
        }
        const unsigned compression = (data[4] << 8) | data[5];
        const unsigned version = (data[6] << 8) | data[7];
        // The inflated length is stored big-endian at offset 12, and the zlib stream starts right
        // after it at offset 16.
        const uint32_t length = be32(&data[12]);
        if (compression != 0 || version != 2) {
            size.error = "CCZ compression/version not zlib/2";
            return size;
        }
        std::vector<unsigned char> pvr(length);
        uLongf outLen = length;
        // uncompress takes outLen as the buffer's capacity and returns the bytes written. Too long
        // a stream fails with an error code, while one that is too short still returns Z_OK, so
        // the length has to be compared as well.
        if (uncompress(pvr.data(), &outLen, &data[16], data.size() - 16) != Z_OK || outLen != length) {
            size.error = "CCZ payload does not inflate to its stated length";
            return size;
        }
        // The fixed header is 52 bytes long, and the length test must come first to make the reads
        // up to offset 48 valid. Offsets 8 and 12 hold the channel order and the bits of each
        // channel.
        if (length < 52 || le32(&pvr[0]) != 0x03525650u || le32(&pvr[8]) != 0x61626772u ||
            le32(&pvr[12]) != 0x08080808u) {
            size.error = "not a PVR v3 RGBA8888 texture";
            return size;
        }
        // The PVR header stores height before width, the reverse of PNG.
        size.height = int(le32(&pvr[24]));
        size.width = int(le32(&pvr[28]));
        const uint32_t metadata = le32(&pvr[48]);
        // Header, metadata and one RGBA surface must account for every byte: 1024 x 1024 without
        // metadata needs 52 + 4194304 = 4194356. A further mip level or surface would make the
        // data longer and fail here. The pixel product is computed in 64 bits so large dimensions
        // do not wrap.
        if (uint64_t(length) != 52u + metadata + uint64_t(size.width) * size.height * 4u) {
            size.error = "PVR pixel data size does not match width x height x 4";
        }
        return size;
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG has 8 signature bytes, then the length and type of the header chunk, then width at 16
    // and height at 20, so 24 bytes are enough.
    if (data.size() < 24 || !std::equal(kSignature, kSignature + 8, data.begin())) {
        size.error = "not a PNG file";
        return size;
    }
    size.width = int(be32(&data[16]));
    size.height = int(be32(&data[20]));
    return size;
}

// "{{x,y},{w,h}}" or "{x,y}" -> the numbers in order.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::string cleaned;
    // Punctuation becomes blanks, so "{{2,3},{40,50}}" reads as 2, 3, 40, 50. Reading stops at the
    // first word that is not a number, and malformed or empty text gives a short list; callers
    // check the count before indexing.
    for (char c : text) cleaned += (c == '{' || c == '}' || c == ',') ? ' ' : c;
    std::istringstream in(cleaned);
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

// A plist <dict> as key -> value node.
std::map<std::string, pugi::xml_node> dictEntries(pugi::xml_node dict) {
    std::map<std::string, pugi::xml_node> out;
    // The value is the node right after its key, which relies on pugixml's default of dropping
    // whitespace between elements. A null dict gives an empty map and a repeated key keeps its
    // last value. The nodes are handles into the document, which must outlive the map.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        out[key.text().get()] = key.next_sibling();
    }
    return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string rel(const fs::path& p) { return fs::relative(p, kPack).generic_string(); }

// Every atlas property list of the pack (the text tables and settings are property lists too).
std::vector<fs::path> atlasFiles() {
    std::vector<fs::path> out;
    // The iterator would throw on a missing folder; an empty list lets the calling test fail with
    // its own message.
    if (!fs::exists(kPack)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(kPack)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".plist") continue;
        const std::string r = rel(entry.path());
        if (r.rfind("localstrings/", 0) == 0 || r.rfind("config/", 0) == 0) continue;
        out.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps failures in the same order from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// The result of checkAtlas. If error is set, frames holds only the names reached before the check
// stopped, including the faulty one.
struct Atlas {
    std::string error;
    std::set<std::string> frames;
};

// Checks from the outside in and returns at the first problem, since each step relies on the one
// before: the frame bounds, for instance, need a texture size already proved to match the
// metadata.
Atlas checkAtlas(const fs::path& path) {
    Atlas atlas;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) {
        atlas.error = "not well-formed XML";
        return atlas;
    }
    auto root = dictEntries(doc.child("plist").child("dict"));
    if (!root.count("frames") || !root.count("metadata")) {
        atlas.error = "no frames or metadata";
        return atlas;
    }
    // Looking up a missing key adds a null node, whose text reads as 0 or an empty string. An
    // absent format thus fails the comparison below instead of crashing.
    auto meta = dictEntries(root["metadata"]);
    if (meta["format"].text().as_int() != 2) {
        atlas.error = "metadata format is not 2";
        return atlas;
    }
    // The texture name is taken relative to the property list's own folder, not to the pack root.
    const fs::path texture = path.parent_path() / meta["textureFileName"].text().get();
    if (!fs::exists(texture)) {
        atlas.error = "texture " + texture.filename().string() + " missing";
        return atlas;
    }
    ImageSize size = imageSize(texture);
    if (!size.error.empty()) {
        atlas.error = texture.filename().string() + ": " + size.error;
        return atlas;
    }
    std::vector<double> declared = numbers(meta["size"].text().get());
    if (declared.size() != 2 || int(declared[0]) != size.width || int(declared[1]) != size.height) {
        atlas.error = "metadata size differs from the texture's";
        return atlas;
    }
    for (const auto& [name, frame] : dictEntries(root["frames"])) {
        atlas.frames.insert(name);
        auto f = dictEntries(frame);
        std::vector<double> rect = numbers(f["frame"].text().get());
        std::vector<double> source = numbers(f["sourceSize"].text().get());
        std::vector<double> colour = numbers(f["sourceColorRect"].text().get());
        std::vector<double> offset = numbers(f["offset"].text().get());
        // A plist boolean is an element, <true/> or <false/>, so the value is the node's name and
        // not its text. A missing entry has an empty name and is refused below.
        const std::string rotated = f["rotated"].name();
        if (rect.size() != 4 || source.size() != 2 || colour.size() != 4 || offset.size() != 2 ||
            (rotated != "true" && rotated != "false")) {
            atlas.error = name + ": malformed entry";
            return atlas;
        }
        const bool turned = rotated == "true";
        // The frame size is written unrotated, so a turned frame takes up the swapped size in the
        // texture. {{10,20},{30,50}} turned covers 50 across and 30 down, that is x 10 to 60 and y
        // 20 to 50.
        const double w = turned ? rect[3] : rect[2], h = turned ? rect[2] : rect[3];
        if (rect[0] < 0 || rect[1] < 0 || rect[0] + w > size.width || rect[1] + h > size.height ||
            rect[2] <= 0 || rect[3] <= 0) {
            atlas.error = name + ": frame rectangle outside the texture";
            return atlas;
        }
        // The trimmed rectangle must have the packed frame's size and lie within the untrimmed
        // source. These sizes are compared unrotated, so rect is used here and not w and h.
        if (colour[2] != rect[2] || colour[3] != rect[3] || colour[0] < 0 || colour[1] < 0 ||
            colour[0] + colour[2] > source[0] || colour[1] + colour[3] > source[1]) {
            atlas.error = name + ": trimmed rectangle does not fit its source size";
            return atlas;
        }
        // The offset is where the trimmed centre sits relative to the source centre (y up).
        const double ox = colour[0] + colour[2] / 2 - source[0] / 2;
        // sourceColorRect counts down from the top, hence the reversed subtraction. For a 100 x 80
        // source with {{10,5},{60,40}}, ox is 10 + 30 - 50 = -10 and oy is 40 - (5 + 20) = 15.
        const double oy = source[1] / 2 - (colour[1] + colour[3] / 2);
        if (std::abs(ox - offset[0]) > 0.01 || std::abs(oy - offset[1]) > 0.01) {
            atlas.error = name + ": offset disagrees with sourceColorRect";
            return atlas;
        }
    }
    return atlas;
}

std::map<std::string, std::string> languageTable(const std::string& lang) {
    std::map<std::string, std::string> out;
    pugi::xml_document doc;
    // A file that cannot be parsed gives an empty table, which the calling tests notice through
    // their key checks or, for English, an explicit assertion.
    if (!doc.load_file((kPack / "localstrings" / (lang + ".plist")).c_str())) return out;
    for (const auto& [key, value] : dictEntries(doc.child("plist").child("dict"))) {
        out[key] = value.text().get();
    }
    return out;
}

// UTF-8 -> code points.
std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The lead byte gives the sequence length: top bits 110 mean two bytes, 1110 three, and
        // other values from 0x80 up are taken as four. The lead byte's payload bits are then
        // joined with six from each following byte: C3 A4 gives (3 << 6) | 0x24 = 0xE4.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        // The second bound stops a sequence cut off at the end of the string from being read past
        // it.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace

TEST(AssetPackTest, everyAtlasIsWellFormedWithItsFramesInsideItsTexture) {
    std::vector<fs::path> atlases = atlasFiles();
    ASSERT_FALSE(atlases.empty()) << "no atlas in " << kPack;
    for (const fs::path& path : atlases) {
        Atlas atlas = checkAtlas(path);
        // EXPECT lets the loop go on, so one run lists every broken atlas, each with its first
        // problem.
        EXPECT_EQ(atlas.error, "") << rel(path);
    }
}

TEST(AssetPackTest, sdAndHdAtlasesHoldTheSameFrameNames) {
    int pairs = 0;
    for (const fs::path& path : atlasFiles()) {
        const std::string name = path.filename().string();
        // An HD list is only asked for its SD twin here; the frame comparison happens when the
        // loop reaches the SD list, so each pair is compared once. The suffix "-hd.plist" is 9
        // characters long and ".plist" is 6.
        if (endsWith(name, "-hd.plist")) {
            fs::path sd = path.parent_path() / (name.substr(0, name.size() - 9) + ".plist");
            EXPECT_TRUE(fs::exists(sd)) << rel(path) << " has no SD twin";
            continue;
        }
        fs::path hd = path.parent_path() / (name.substr(0, name.size() - 6) + "-hd.plist");
        if (!fs::exists(hd)) continue;  // atlases named directly by a screen exist once
        ++pairs;
        Atlas a = checkAtlas(path), b = checkAtlas(hd);
        EXPECT_EQ(a.frames, b.frames) << rel(path) << " vs " << rel(hd);
    }
    // Catches a change of naming that would leave no pairs and so nothing compared.
    EXPECT_GT(pairs, 0);
}

TEST(AssetPackTest, languageFilesHoldTheSameKeysWithNoEmptyValue) {
    const auto en = languageTable("en");
    ASSERT_FALSE(en.empty());
    for (const std::string lang : {"en", "de", "pt"}) {
        const auto table = languageTable(lang);
        std::set<std::string> keys, enKeys;
        for (const auto& [k, v] : table) {
            keys.insert(k);
            EXPECT_FALSE(v.empty()) << lang << ": " << k << " is empty";
        }
        for (const auto& [k, v] : en) enKeys.insert(k);
        // Comparing whole sets finds keys that are missing as well as keys that English lacks.
        EXPECT_EQ(keys, enKeys) << lang << ".plist and en.plist differ in keys";
    }
}

TEST(AssetPackTest, languageDependentAtlasPathsNameAtlasesOfThePack) {
    const char* keys[] = {"GAME_OVER_MLANGUAGE", "TIME_MLANGUAGE", "TASK_MLANGUAGE", "START_GAME_MLANGUAGE"};
    for (const std::string lang : {"en", "de", "pt"}) {
        auto table = languageTable(lang);
        for (const std::string key : keys) {
            for (const std::string& k : {key, key + "_HD"}) {
                // Must stop the test before table[k] is used: indexing an absent key would insert
                // an empty path, and the pack root joined with that exists, so the next check
                // would pass.
                ASSERT_TRUE(table.count(k)) << lang << ": " << k;
                EXPECT_TRUE(fs::exists(kPack / table[k])) << lang << ": " << k << " = " << table[k];
            }
        }
    }
}

TEST(AssetPackTest, bitmapFontsCoverEveryCharacterOfTheLanguageFiles) {
    std::set<uint32_t> needed;
    for (const std::string lang : {"en", "de", "pt"}) {
        for (const auto& [k, v] : languageTable(lang)) {
            for (uint32_t cp : codePoints(v)) {
                // Control characters such as line breaks need no glyph; the space, 32, does.
                if (cp >= 32) needed.insert(cp);
            }
        }
    }
    ASSERT_FALSE(needed.empty());
    int fonts = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kPack)) {
        if (entry.path().extension() != ".fnt") continue;
        ++fonts;
        std::ifstream in(entry.path());
        std::string line, page;
        std::set<uint32_t> have;
        int scaleW = 0, scaleH = 0;
        bool outside = false;
        // Each line is a tag followed by key=value words, such as "char id=65 x=2 y=4 width=18
        // height=20". Splitting at blanks breaks quoted values that contain them, so a page's file
        // name must have none.
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string tag, field;
            words >> tag;
            std::map<std::string, std::string> kv;
            while (words >> field) {
                auto eq = field.find('=');
                if (eq != std::string::npos) kv[field.substr(0, eq)] = field.substr(eq + 1);
            }
            if (tag == "common") {
                // A field the line lacks reads as an empty string, on which std::stoi throws and
                // the test fails. The common line has to come before the char lines, because until
                // then the page size is 0 and glyphs would count as outside.
                scaleW = std::stoi(kv["scaleW"]);
                scaleH = std::stoi(kv["scaleH"]);
            } else if (tag == "page") {
                page = kv["file"];
                page.erase(std::remove(page.begin(), page.end(), '"'), page.end());
            } else if (tag == "char") {
                have.insert(uint32_t(std::stoul(kv["id"])));
                // Only a flag is set here, so a font with many stray glyphs gives a single failure
                // after the whole file is read.
                if (std::stoi(kv["x"]) + std::stoi(kv["width"]) > scaleW ||
                    std::stoi(kv["y"]) + std::stoi(kv["height"]) > scaleH) {
                    outside = true;
                }
            }
        }
        const std::string name = rel(entry.path());
        EXPECT_FALSE(outside) << name << ": a glyph lies outside the page";
        ASSERT_FALSE(page.empty()) << name;
        ImageSize size = imageSize(entry.path().parent_path() / page);
        EXPECT_EQ(size.error, "") << name;
        // Glyph positions are measured against the declared page size, so a texture of another
        // size would make them point at the wrong pixels.
        EXPECT_EQ(size.width, scaleW) << name;
        EXPECT_EQ(size.height, scaleH) << name;
        for (uint32_t cp : needed) {
            EXPECT_TRUE(have.count(cp)) << name << " lacks U+" << std::hex << cp;
        }
    }
    EXPECT_EQ(fonts, 9 * 2 + 2);
}

namespace {

// Shared by readWav and decodeOgg. The samples may be used only if error is empty.
struct Wav {
    std::string error;
    int rate = 0;
    std::vector<int16_t> samples;
};

// A 16-bit PCM mono WAV file's samples (the format the generator writes and SDL_mixer plays).
Wav readWav(const fs::path& path) {
    Wav wav;
    std::vector<unsigned char> d = readFile(path);
    // The smallest usual layout is 44 bytes: 12 for the RIFF header, 24 for a format chunk with
    // its 8-byte head, and 8 for the head of the data chunk.
    if (d.size() < 44 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 12) != "WAVE") {
        wav.error = "not a RIFF/WAVE file";
        return wav;
    }
    size_t pos = 12;
    int channels = 0, bits = 0;
    while (pos + 8 <= d.size()) {
        const std::string id(d.begin() + pos, d.begin() + pos + 4);
        const uint32_t size = le32(&d[pos + 4]);
        // The chunk's stated size is checked against the file before its body is read, so the
        // sample loop stays within the data.
        if (pos + 8 + size > d.size()) {
            wav.error = "chunk " + id + " runs past the end";
            return wav;
        }
        if (id == "fmt ") {
            // The body starts at pos + 8; channels lie 2 bytes into it, the rate 4 and the bits
            // per sample 14, which gives the offsets 10, 12 and 22.
            channels = d[pos + 10] | (d[pos + 11] << 8);
            wav.rate = int(le32(&d[pos + 12]));
            bits = d[pos + 22] | (d[pos + 23] << 8);
        } else if (id == "data") {
            // Testing i + 1 leaves out a lone last byte when the data size is odd.
            for (size_t i = pos + 8; i + 1 < pos + 8 + size; i += 2) {
                wav.samples.push_back(int16_t(d[i] | (d[i + 1] << 8)));
            }
        }
        // RIFF chunks start at even offsets, so an odd body is followed by a pad byte that its
        // size does not count: size 5 advances by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    // A file without a format or data chunk ends up here too, since its channels, bits or samples
    // are still zero or empty.
    if (channels != 1 || bits != 16 || wav.rate < 8000 || wav.samples.empty()) wav.error = "not 16-bit mono PCM";
    return wav;
}

// An Ogg Vorbis tune's samples, decoded by SDL_mixer as the game's music is, at the file's own
// rate and channel count (read from its identification header) so nothing is resampled.
Wav decodeOgg(const fs::path& path) {
    Wav wav;
    std::vector<unsigned char> d = readFile(path);
    const std::string id = "\x01vorbis";
    // The identification header belongs to the first packet, so only the first 256 bytes are
    // searched. The minimum keeps the range inside shorter files.
    auto at = std::search(d.begin(), d.begin() + std::min<size_t>(d.size(), 256), id.begin(), id.end());
    if (d.size() < 64 || std::string(d.begin(), d.begin() + 4) != "OggS" || at == d.begin() + std::min<size_t>(d.size(), 256) ||
        size_t(at - d.begin()) + 16 > d.size()) {
        wav.error = "not an Ogg Vorbis file";
        return wav;
    }
    const size_t header = size_t(at - d.begin());
    // Seven bytes of packet type and "vorbis" and four of version come before the channel count at
    // 11; the rate fills 12 to 15. That is why 16 bytes from the match were required above.
    const int channels = d[header + 11];
    wav.rate = int(le32(&d[header + 12]));
    if (channels != 1 || wav.rate < 8000) {
        wav.error = "not a mono Vorbis stream";
        return wav;
    }
    // The dummy driver lets the decoder run on machines without a sound device. It must be chosen
    // before the audio subsystem starts.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(wav.rate, AUDIO_S16SYS, 1, 1024) != 0) {
        wav.error = std::string("no audio to decode with: ") + SDL_GetError();
        return wav;
    }
    // Mix_LoadWAV converts what it decodes to the format of the open device, so the device has to
    // be opened first, with this file's rate and one channel.
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        wav.error = std::string("SDL_mixer cannot decode it: ") + Mix_GetError();
    } else {
        const int16_t* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        // alen counts bytes, and two make a sample. The samples are copied because the chunk that
        // owns them is freed next.
        wav.samples.assign(samples, samples + chunk->alen / 2);
        Mix_FreeChunk(chunk);
    }
    // The device is closed after each tune so that the next can open it at its own rate.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return wav;
}

std::vector<fs::path> soundFiles(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kPack / "sounds" / folder)) {
        if (e.path().extension() == extension) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The loop point must be no rougher than the tune itself: the bend there (the second difference of
// the samples across the seam) stays within what 99 % of the tune's own samples show. A tune cut
// short or not wrapped round jumps at the seam and clicks. The tunes are Ogg Vorbis; this checks
// them as decoded, so an encoding that padded or trimmed the loop shows too.
TEST(AssetPackTest, tunesLoopWithoutAJumpAtTheLoopPoint) {
    std::vector<fs::path> tunes = soundFiles("TitleMusic", ".ogg");
    for (const fs::path& p : soundFiles("InGameMusic", ".ogg")) tunes.push_back(p);
    EXPECT_EQ(tunes.size(), 9u);
    for (const fs::path& path : tunes) {
        Wav wav = decodeOgg(path);
        ASSERT_EQ(wav.error, "") << rel(path);
        const std::vector<int16_t>& s = wav.samples;
        // Besides catching cut tunes, this guarantees the samples that the bend and seam
        // calculations index.
        ASSERT_GT(s.size(), size_t(wav.rate) * 10) << rel(path) << " is shorter than 10 s";
        std::vector<int> bends;
        // A steady slope has no bend: 100, 200, 300 gives 300 - 400 + 100 = 0, while 100, 200, 900
        // gives 600. The sums are done in int because they can exceed 16 bits.
        for (size_t i = 2; i < s.size(); ++i) bends.push_back(std::abs(int(s[i]) - 2 * int(s[i - 1]) + int(s[i - 2])));
        auto p99 = bends.begin() + bends.size() * 99 / 100;
        // Puts at p99 the value a full sort would put there, without sorting the rest. With 480000
        // bends that is index 475200, so about 1 % of the bends are as large or larger.
        std::nth_element(bends.begin(), p99, bends.end());
        // The same formula over the last two samples and the first, which follow one another when
        // the tune repeats.
        const int seam = std::abs(int(s.front()) - 2 * int(s.back()) + int(s[s.size() - 2]));
        EXPECT_LE(seam, *p99) << rel(path);
    }
}

// Effects start and end at silence, so they neither click in nor click out.
TEST(AssetPackTest, effectsStartAndEndSilently) {
    std::vector<fs::path> effects = soundFiles("SoundEffect", ".wav");
    EXPECT_GE(effects.size(), 30u);
    for (const fs::path& path : effects) {
        Wav wav = readWav(path);
        ASSERT_EQ(wav.error, "") << rel(path);
        // 330 is about 1 % of 16-bit full scale, which leaves room for a fade that does not end
        // exactly on zero.
        EXPECT_LT(std::abs(int(wav.samples.front())), 330) << rel(path);
        EXPECT_LT(std::abs(int(wav.samples.back())), 330) << rel(path);
        int peak = 0;
        for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
        // A silent file would pass both end checks, so the effect must also reach about a quarter
        // of full scale somewhere.
        EXPECT_GT(peak, 8000) << rel(path) << " is nearly silent";
    }
}

// The game loads only the current mode's effect atlas, so each holds its own effect's frames, in
// both sets, with a PVR.CCZ texture.
TEST(AssetPackTest, eachModeAtlasHoldsItsOwnBreakEffect) {
    // plist is a pack-relative path without the "-hd" suffix or extension, effect is the prefix of
    // the frame names, and frames is how many there must be, numbered from 1.
    struct Mode {
        const char* plist;
        const char* effect;
        int frames;
    };
    const Mode modes[] = {{"TP/ingame/modes/click/click", "click", 22},
                          {"TP/ingame/modes/ripples/ripples_mode", "attach", 23},
                          {"TP/ingame/modes/classic/classic_mode", "swap", 24},
                          {"TP/ingame/modes/line/line_mode", "line", 21},
                          {"TP/ingame/modes/jumple/jumple", "jump", 26}};
    for (const Mode& m : modes) {
        for (const std::string& suffix : {std::string(), std::string("-hd")}) {
            const fs::path plist = kPack / (std::string(m.plist) + suffix + ".plist");
            Atlas atlas = checkAtlas(plist);
            ASSERT_EQ(atlas.error, "") << rel(plist);
            std::set<std::string> expected;
            for (int i = 1; i <= m.frames; ++i) expected.insert(std::string(m.effect) + "_effect" + std::to_string(i) + ".png");
            std::set<std::string> effects;
            // Other artwork in the atlas is ignored, but every "_effect" frame counts. A frame of
            // another mode's effect therefore makes the sets differ, just as a missing one does.
            for (const std::string& f : atlas.frames) {
                if (f.find("_effect") != std::string::npos) effects.insert(f);
            }
            EXPECT_EQ(effects, expected) << rel(plist);
            // checkAtlas accepts a PNG texture too, so the compressed one is asked for by name.
            EXPECT_TRUE(fs::exists(kPack / (std::string(m.plist) + suffix + ".pvr.ccz"))) << rel(plist);
        }
    }
}
