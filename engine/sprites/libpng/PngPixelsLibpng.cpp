// PNG pixels through libpng's simplified reader (the Android library, which has no SDL2_image).
#include <png.h>

#include "sprites/Image.h"

namespace fw {

bool decodePngPixels(const uint8_t* data, size_t size, Image& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        out = Image();
        return false;
    }
    return true;
}

}  // namespace fw
