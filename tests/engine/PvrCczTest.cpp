/*
 * These tests build small PVR pictures in memory, optionally pack them in a CCZ wrapper, and check
 * that the decoder returns the same pixels or refuses with a fitting reason. The helpers write
 * headers byte by byte, so a test can patch a field at a known offset or announce a false length.
 * Damage to a PVR body is made before wrapping when the inner check is under test, and after
 * wrapping when the wrapper or zlib check is. The closing tests load such files through the
 * texture cache and apply similar size and signature checks to PNG.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "RenderTestSupport.h"
#include "core/Log.h"
#include "sprites/Image.h"
#include "sprites/Texture2D.h"
#include "sprites/TextureCache.h"
#include "platform/FileUtils.h"

namespace {

using fw::Image;

// Lowest byte first, whatever the byte order of the machine: 0x8012 becomes 12 80 00 00.
void putLittle32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
// Highest byte first, as the CCZ header needs: a length of 116 becomes 00 00 00 74.
void putBig32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void putBig16(std::string& out, uint16_t v) {
    out.push_back(char(v >> 8));
    out.push_back(char(v & 0xff));
}

// A picture where neighbouring pixels and channels all differ, with varied alpha.
Image fixturePicture(int w, int h) {
    // The casts wrap modulo 256, so larger coordinates still give valid channels: at (6, 4) red is
    // 266, stored as 10.
    return fwtest::makeImage(w, h, [](int x, int y) {
        return fw::Color4B(uint8_t(x * 37 + y * 11), uint8_t(x * 5 + y * 71), uint8_t(255 - x * 13),
                           uint8_t(x * 29 + y * 3 + 1));
    });
}

std::string pvr2Body(const Image& image) {
    std::string out;
    uint32_t dataLength = uint32_t(image.rgba.size());
    // Thirteen 32-bit fields make 52 bytes, the header size given in the first one. Height comes
    // before width, and the format value 0x8012 starts at byte 16, where a test below patches it.
    for (uint32_t v : {52u, uint32_t(image.height), uint32_t(image.width), 0u, 0x8012u, dataLength, 32u,
                       0xff000000u, 0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0x21525650u, 1u}) {
        putLittle32(out, v);
    }
    out.append(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
    return out;
}

std::string pvr3Body(const Image& image, const std::string& metadata = std::string(), uint32_t flags = 0,
                     const char* format = "rgba\x08\x08\x08\x08") {
    std::string out;
    // Little-endian, this gives the letters PVR followed by the byte 3. The fixed header is 52
    // bytes, with the width at offset 28 and the metadata size at offset 48; tests patch both by
    // position.
    putLittle32(out, 0x03525650);
    putLittle32(out, flags);
    // Copies exactly 8 bytes, four channel letters and four bit counts, so a caller's format must
    // be at least that long.
    out.append(format, 8);
    putLittle32(out, 0);  // colour space
    putLittle32(out, 0);  // channel type
    putLittle32(out, uint32_t(image.height));
    putLittle32(out, uint32_t(image.width));
    for (uint32_t v : {1u, 1u, 1u, 1u}) putLittle32(out, v);  // depth, surfaces, faces, mip levels
    putLittle32(out, uint32_t(metadata.size()));
    out += metadata;
    out.append(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
    return out;
}

// The "CCZ!" wrapper: big-endian header fields, then the zlib stream of `body`.
std::string ccz(const std::string& body, uint16_t compression = 0, int64_t lengthAdjust = 0) {
    std::string out = "CCZ!";
    // Only the header field changes with this value; the body is packed with zlib regardless.
    putBig16(out, compression);
    putBig16(out, 2);
    putBig32(out, 0);
    // The adjustment makes the announced size false while the stream stays intact. A 116-byte body
    // with -8 announces 108, less than the stream unpacks to.
    putBig32(out, uint32_t(int64_t(body.size()) + lengthAdjust));
    // compress takes the buffer's capacity in packedSize and replaces it with the real length, so
    // the buffer starts at the worst-case size and is trimmed afterwards.
    uLongf packedSize = compressBound(body.size());
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(body.data()),
             body.size());
    packed.resize(packedSize);
    return out + packed;
}

bool decode(const std::string& bytes, Image& out, std::string& error) {
    return fw::decodePvrCcz(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

}  // namespace

TEST(PvrCczTest, readsVersion2And3BodiesPixelExact) {
    Image picture = fixturePicture(7, 5);  // odd sizes catch row-stride mistakes
    // Twenty metadata bytes move the pixels from offset 52 to 72, so a decoder that ignored the
    // metadata size would read the wrong bytes. The bare body has no wrapper and must be
    // recognised by its content.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"v2", ccz(pvr2Body(picture))},
        {"v3", ccz(pvr3Body(picture))},
        {"v3 with metadata", ccz(pvr3Body(picture, std::string(20, 'm')))},
        {"bare v3", pvr3Body(picture)},
    };
    for (const Case& c : cases) {
        Image decoded;
        std::string error;
        ASSERT_TRUE(decode(c.file, decoded, error)) << c.what << ": " << error;
        EXPECT_EQ(decoded.width, 7) << c.what;
        EXPECT_EQ(decoded.height, 5) << c.what;
        EXPECT_EQ(decoded.rgba, picture.rgba) << c.what;
    }
}

TEST(PvrCczTest, premultipliedVersion3IsTurnedBackToStraightAlpha) {
    // The second pixel has alpha 0, where dividing by alpha is impossible; the decode must still
    // succeed.
    Image premultiplied = fwtest::makeImage(2, 1, [](int x, int) {
        return x == 0 ? fw::Color4B(100, 50, 0, 128) : fw::Color4B(0, 0, 0, 0);
    });
    Image decoded;
    std::string error;
    ASSERT_TRUE(decode(ccz(pvr3Body(premultiplied, "", 0x02)), decoded, error)) << error;
    const uint8_t* p = decoded.at(0, 0);
    EXPECT_EQ(p[0], 199);  // 100 * 255 / 128, rounded
    // 50 * 255 / 128 is 99.6, so cutting off the fraction instead of rounding would give 99.
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[3], 128);
}

TEST(PvrCczTest, damagedOrUnsupportedFilesAreRefusedWithAReason) {
    Image picture = fixturePicture(4, 4);
    std::string good = ccz(pvr3Body(picture));
    std::string body2 = pvr2Body(picture);
    std::string wrongFormat2 = body2;
    // Changes the low byte of the version 2 format field, turning 0x8012 into 0x8010.
    wrongFormat2[16] = 0x10;  // another pixel format
    std::string hugeV3 = pvr3Body(picture);
    // The width is little-endian at bytes 28 to 31, so these two bytes turn 4 into 65535.
    hugeV3[28] = '\xff';  // width far beyond the limit
    hugeV3[29] = '\xff';
    // Six bytes reach past the 4-byte checksum that ends a zlib stream and into the packed data.
    std::string truncatedStream = good.substr(0, good.size() - 6);
    std::string flipped = good;
    // The CCZ header takes 16 bytes and the zlib header 2, so byte 20 lies inside the packed data.
    flipped[20] ^= 0x5a;
    // In the cut-pixels case the body keeps 40 of its 64 pixel bytes but is wrapped afterwards, so
    // zlib succeeds and only the PVR size check can object. The metadata case announces 4096 bytes
    // that are not there, and the 60 x characters exceed a header's length, so the signature is
    // what fails.
    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"empty", "", "too short"},
        {"header cut", good.substr(0, 10), "header truncated"},
        {"encrypted", "CCZp" + good.substr(4), "encrypted"},
        {"bzip2", ccz(pvr3Body(picture), 1), "compression 1"},
        {"announced too short", ccz(pvr3Body(picture), 0, -8), "zlib"},
        {"stream cut", truncatedStream, "zlib"},
        {"stream damaged", flipped, "zlib"},
        {"announced huge", ccz(pvr3Body(picture), 0, 0x7fffffff), "out of range"},
        {"v2 other format", ccz(wrongFormat2), "unsupported"},
        {"v3 bgra", ccz(pvr3Body(picture, "", 0, "bgra\x08\x08\x08\x08")), "unsupported"},
        {"v3 huge width", ccz(hugeV3), "out of range"},
        {"v3 pixels cut", ccz(pvr3Body(picture).substr(0, 52 + 40)), "truncated"},
        {"v3 metadata past end", ccz(pvr3Body(picture, "").replace(48, 4, "\x00\x10\x00\x00", 4)), "metadata"},
        {"not pvr", ccz(std::string(60, 'x')), "not a PVR"},
    };
    for (const Case& c : cases) {
        Image decoded;
        std::string error;
        EXPECT_FALSE(decode(c.file, decoded, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// A separate suite is needed because GoogleTest does not allow TEST and TEST_F under one suite
// name. The fixture empties the caches, so the first addImage has to read the file.
class PvrCczFileTest : public fwtest::CacheTest {};

TEST_F(PvrCczFileTest, textureCacheLoadsAFileByContentAndLogsABadOne) {
    // This also adds the folder to the search paths, which is why the short file names below are
    // found.
    std::string folder = fwtest::scratchFolder();
    Image picture = fixturePicture(6, 3);
    fwtest::writeFile(folder + "/effect.pvr.ccz", ccz(pvr2Body(picture)));
    // Thirty bytes keep the whole 16-byte CCZ header and 14 bytes of the stream, so the failure
    // comes while unpacking.
    fwtest::writeFile(folder + "/broken.pvr.ccz", ccz(pvr2Body(picture)).substr(0, 30));

    fw::Texture2D* texture = fw::TextureCache::getInstance()->addImage("effect.pvr.ccz");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getImage().rgba, picture.rgba);
    EXPECT_EQ(fw::TextureCache::getInstance()->addImage("effect.pvr.ccz"), texture) << "decoded once, then shared";

    fw::LogCapture log;
    EXPECT_EQ(fw::TextureCache::getInstance()->addImage("broken.pvr.ccz"), nullptr);
    EXPECT_TRUE(log.contains("broken.pvr.ccz")) << log.text();
    EXPECT_EQ(log.count(), 1) << log.text();
}

TEST(PngDecodeTest, picturesBeyondTheSizeLimitAreRefusedBeforeDecoding) {
    std::string path = fwtest::scratchFolder() + "/picture.png";
    fwtest::writePng(path, fixturePicture(3, 2));
    std::vector<unsigned char> png = fw::FileUtils::readFileAtPath(path);
    // Width and height occupy bytes 16 to 23 of a PNG, so this guards the writes to bytes 16 and
    // 17 below.
    ASSERT_GT(png.size(), 24u);
    Image decoded;
    std::string error;
    ASSERT_TRUE(fw::decodePng(png.data(), png.size(), decoded, error)) << error;
    EXPECT_EQ(decoded.rgba, fixturePicture(3, 2).rgba);

    // The header's checksum is not updated after the patch, so the expected range message has to
    // come from a size check made before the picture is decoded.
    std::vector<unsigned char> huge = png;
    huge[16] = 0x00;  // width 0x00ff0003: far past the limit; the header is all that is read
    huge[17] = 0xff;
    EXPECT_FALSE(fw::decodePng(huge.data(), huge.size(), decoded, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    // Dropping the first byte breaks the PNG signature while leaving the rest of the data intact.
    std::vector<unsigned char> notPng(png.begin() + 1, png.end());
    EXPECT_FALSE(fw::decodePng(notPng.data(), notPng.size(), decoded, error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
}
