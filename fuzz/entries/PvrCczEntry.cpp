#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "sprites/Image.h"
#include "sprites/Texture2D.h"

int fuzzPvrCcz(const uint8_t* data, size_t size) {
    fw::Image image;
    std::string error;
    if (fw::decodePvrCcz(data, size, image, error)) {
        FUZZ_CHECK(error.empty());
        FUZZ_CHECK(image.width > 0 && image.width <= fw::kMaxImageSide);
        FUZZ_CHECK(image.height > 0 && image.height <= fw::kMaxImageSide);
        FUZZ_CHECK(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4);
    } else {
        FUZZ_CHECK(!error.empty());  // a refusal always says why
    }
    // The texture path agrees with the decoder and says so in exactly one line when it refuses.
    fw::LogCapture log;
    std::vector<unsigned char> bytes(data, data + size);
    fw::Texture2D* texture = fw::Texture2D::createWithData(bytes, "fuzz.pvr.ccz");
    if (size >= 4 && (bytes[0] == 'C' && bytes[1] == 'C' && bytes[2] == 'Z')) {
        FUZZ_CHECK((texture != nullptr) == error.empty());
    }
    FUZZ_CHECK(texture != nullptr || log.count() == 1);
    fw::AutoreleasePool::getInstance().clear();
    return 0;
}
