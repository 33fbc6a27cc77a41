// A picture of 32-bit pixels packed by runs, for pictures put away while nothing draws them: the
// light rays of the menu or a sheet a screen no longer shows take a tenth of their size or less,
// and come back pixel for pixel in about the time a copy takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

class PackedPixels {
public:
    PackedPixels() = default;
    // Packs `height` rows of `width` pixels, each row `pitchBytes` after the one before.
    static PackedPixels pack(const void* pixels, int width, int height, int pitchBytes);
    // Writes the pixels back into rows `pitchBytes` apart (the bytes past each row are left alone).
    void unpack(void* pixels, int pitchBytes) const;

    int width() const { return width_; }
    int height() const { return height_; }
    size_t bytes() const { return words_.size() * sizeof(uint32_t); }

private:
    int width_ = 0;
    int height_ = 0;
    // Per row, a sequence of runs: a header word (count << 1 | repeated) and then either one pixel
    // that repeats `count` times or `count` pixels as they stand.
    std::vector<uint32_t> words_;
};

}  // namespace fw
