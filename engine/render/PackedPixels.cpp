#include "render/PackedPixels.h"

#include <algorithm>
#include <cstring>

namespace fw {

namespace {
// Shorter runs of one pixel stay among the pixels as they stand: a run costs two words.
constexpr int kShortestRepeat = 3;

// Writes one row's runs to `out` (or only counts them when it is null); the words it takes.
size_t packRow(const uint32_t* row, int width, uint32_t* out) {
    size_t n = 0;
    auto put = [&](uint32_t word) {
        if (out) out[n] = word;
        ++n;
    };
    int literalStart = 0;
    auto flushLiterals = [&](int end) {
        if (end <= literalStart) return;
        put(uint32_t(end - literalStart) << 1);
        for (int i = literalStart; i < end; ++i) put(row[i]);
    };
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && row[x + run] == row[x]) ++run;
        if (run >= kShortestRepeat) {
            flushLiterals(x);
            put(uint32_t(run) << 1 | 1u);
            put(row[x]);
            literalStart = x + run;
        }
        x += run;
    }
    flushLiterals(width);
    return n;
}
}  // namespace

PackedPixels PackedPixels::pack(const void* pixels, int width, int height, int pitchBytes) {
    PackedPixels out;
    if (pixels == nullptr || width <= 0 || height <= 0) return out;
    out.width_ = width;
    out.height_ = height;
    auto row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                 size_t(y) * size_t(pitchBytes));
    };
    // Counted first and then written: a growing buffer would for a moment hold twice the result
    // and more, on top of the picture being packed.
    size_t total = 0;
    for (int y = 0; y < height; ++y) total += packRow(row(y), width, nullptr);
    out.words_.resize(total);
    size_t at = 0;
    for (int y = 0; y < height; ++y) at += packRow(row(y), width, out.words_.data() + at);
    return out;
}

void PackedPixels::unpack(void* pixels, int pitchBytes) const {
    size_t at = 0;
    for (int y = 0; y < height_; ++y) {
        uint32_t* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitchBytes));
        int x = 0;
        while (x < width_ && at < words_.size()) {
            uint32_t header = words_[at++];
            int count = std::min(int(header >> 1), width_ - x);
            if (header & 1u) {
                std::fill_n(row + x, count, words_[at++]);
            } else {
                std::memcpy(row + x, words_.data() + at, size_t(count) * sizeof(uint32_t));
                at += header >> 1;
            }
            x += count;
        }
    }
}

}  // namespace fw
