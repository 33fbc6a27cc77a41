#include "render/PackedPixels.h"

#include <algorithm>
#include <cstring>

namespace fw {

namespace {
// Shorter runs of one pixel stay among the pixels as they stand: a run costs two words.
constexpr int kShortestRepeat = 3;
}  // namespace

PackedPixels PackedPixels::pack(const void* pixels, int width, int height, int pitchBytes) {
    PackedPixels out;
    if (pixels == nullptr || width <= 0 || height <= 0) return out;
    out.width_ = width;
    out.height_ = height;
    std::vector<uint32_t>& words = out.words_;
    for (int y = 0; y < height; ++y) {
        const uint8_t* rowBytes = static_cast<const uint8_t*>(pixels) + size_t(y) * size_t(pitchBytes);
        const uint32_t* row = reinterpret_cast<const uint32_t*>(rowBytes);
        int literalStart = 0;
        auto flushLiterals = [&](int end) {
            if (end <= literalStart) return;
            words.push_back(uint32_t(end - literalStart) << 1);
            words.insert(words.end(), row + literalStart, row + end);
        };
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && row[x + run] == row[x]) ++run;
            if (run >= kShortestRepeat) {
                flushLiterals(x);
                words.push_back(uint32_t(run) << 1 | 1u);
                words.push_back(row[x]);
                literalStart = x + run;
            }
            x += run;
        }
        flushLiterals(width);
    }
    words.shrink_to_fit();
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
