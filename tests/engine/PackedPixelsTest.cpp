// Pictures packed by runs come back pixel for pixel, whatever their rows hold, and pictures with
// long runs (light rays, flat sheets) pack to a small part of their size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/PackedPixels.h"

namespace {

struct RowCase {
    const char* name;
    std::vector<uint32_t> row;  // repeated on every row, each row shifted by its number
};

std::vector<uint32_t> repeated(uint32_t pixel, int count) {
    return std::vector<uint32_t>(size_t(count), pixel);
}

std::vector<uint32_t> joined(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint32_t> distinct(int count, uint32_t from) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(from + uint32_t(i) * 0x01010101u);
    return out;
}

}  // namespace

TEST(PackedPixelsTest, everyKindOfRowComesBackPixelForPixel) {
    const RowCase cases[] = {
        {"one pixel", {0x80ff00ffu}},
        {"all the same", repeated(0u, 37)},
        {"all different", distinct(41, 7)},
        {"pairs (too short to repeat)",
         joined({repeated(1, 2), repeated(2, 2), repeated(3, 2), repeated(4, 2)})},
        {"runs of three", joined({repeated(5, 3), repeated(6, 3), repeated(7, 3)})},
        {"a run ending the row", joined({distinct(5, 100), repeated(9, 12)})},
        {"a run starting the row", joined({repeated(9, 12), distinct(5, 100)})},
        {"runs between singles",
         joined({distinct(1, 1), repeated(0, 8), distinct(2, 50), repeated(0xffffffffu, 3), distinct(1, 3)})},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = int(c.row.size()), h = 5;
        const int pitchWords = w + 3;  // rows wider than the picture, as a surface may have
        std::vector<uint32_t> pixels(size_t(pitchWords) * h, 0xdeadbeefu);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) pixels[size_t(y) * pitchWords + x] = c.row[size_t((x + y) % w)];
        }
        fw::PackedPixels packed = fw::PackedPixels::pack(pixels.data(), w, h, pitchWords * 4);
        EXPECT_EQ(packed.width(), w);
        EXPECT_EQ(packed.height(), h);
        std::vector<uint32_t> back(pixels.size(), 0x12345678u);
        packed.unpack(back.data(), pitchWords * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < pitchWords; ++x) {
                uint32_t expected = x < w ? pixels[size_t(y) * pitchWords + x] : 0x12345678u;
                ASSERT_EQ(back[size_t(y) * pitchWords + x], expected)
                    << "pixel " << x << "," << y << (x < w ? "" : " (past the row: left alone)");
            }
        }
        // Never much bigger than the pixels themselves: one header word per run at most.
        EXPECT_LE(packed.bytes(), size_t(w) * h * 4 + size_t(h) * ((w + 2) / 3 + 1) * 4);
    }
}

TEST(PackedPixelsTest, longRunsPackSmallAndBusyPixelsDoNot) {
    const int w = 640, h = 96;
    std::vector<uint32_t> rays(size_t(w) * h), noise(size_t(w) * h);
    uint32_t state = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Soft bands of one colour, their alpha stepping every 20 pixels, transparent beside them.
            rays[size_t(y) * w + x] =
                (x + y) % 200 < 120 ? (uint32_t((x + y) % 200 / 20 + 1) << 24 | 0xffffffu) : 0;
            state = state * 1103515245u + 12345u;
            noise[size_t(y) * w + x] = state;
        }
    }
    fw::PackedPixels packedRays = fw::PackedPixels::pack(rays.data(), w, h, w * 4);
    fw::PackedPixels packedNoise = fw::PackedPixels::pack(noise.data(), w, h, w * 4);
    EXPECT_LT(packedRays.bytes(), size_t(w) * h * 4 / 8);
    EXPECT_GT(packedNoise.bytes(), size_t(w) * h * 4 * 9 / 10);
}

TEST(PackedPixelsTest, nothingToPackIsAnEmptyPicture) {
    fw::PackedPixels none = fw::PackedPixels::pack(nullptr, 4, 4, 16);
    EXPECT_EQ(none.width(), 0);
    EXPECT_EQ(none.bytes(), 0u);
    uint32_t pixel = 42;
    none.unpack(&pixel, 4);
    EXPECT_EQ(pixel, 42u);
}
