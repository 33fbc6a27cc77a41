#include <algorithm>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "sprites/Image.h"
#include "sprites/Texture2D.h"

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool startsWith(const std::vector<unsigned char>& bytes, const std::string& prefix, size_t at) {
    return bytes.size() >= at + prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin() + at);
}

}  // namespace

int fuzzPng(const uint8_t* data, size_t size) {
    fw::Image image;
    std::string error;
    if (fw::decodePng(data, size, image, error)) {
        FUZZ_CHECK(error.empty());
        FUZZ_CHECK(image.width > 0 && image.width <= fw::kMaxImageSide);
        FUZZ_CHECK(image.height > 0 && image.height <= fw::kMaxImageSide);
        FUZZ_CHECK(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4);
        // The picture has the size its header announced, which is what the size check looked at.
        FUZZ_CHECK(size >= 24);
        FUZZ_CHECK(uint32_t(image.width) == bigEndian32(data + 16));
        FUZZ_CHECK(uint32_t(image.height) == bigEndian32(data + 20));
    } else {
        FUZZ_CHECK(!error.empty());  // a refusal always says why
    }
    // The texture path takes the same decision and says so in exactly one line when it refuses.
    fw::LogCapture log;
    std::vector<unsigned char> bytes(data, data + size);
    // Bytes the texture path routes to its PVR reader instead (see Texture2D::createWithData).
    const bool pvr = startsWith(bytes, "CCZ", 0) || startsWith(bytes, "PVR\x03", 0) || startsWith(bytes, "PVR!", 44);
    fw::Texture2D* texture = fw::Texture2D::createWithData(bytes, "fuzz.png");
    if (!pvr) {
        FUZZ_CHECK((texture != nullptr) == error.empty());
        if (texture != nullptr) {
            FUZZ_CHECK(texture->getPixelsWide() == image.width && texture->getPixelsHigh() == image.height);
        }
    }
    FUZZ_CHECK(texture != nullptr || log.count() == 1);
    fw::AutoreleasePool::getInstance().clear();
    return 0;
}
