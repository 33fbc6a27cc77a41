// PNG pixels through libpng's simplified reader.
#include <png.h>

#include "sprites/Image.h"

namespace fw {

// Checks the size in the PNG header before any pixel is written, because the caller sized pixels
// for width by height. Each row starts pitchBytes after the one before, so a 4 pixel wide picture
// needs a pitch of at least 16.
bool decodePngPixelsInto(const uint8_t* data, size_t size, int width, int height, uint8_t* pixels,
                         int pitchBytes, PixelOrder order, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        return false;
    }
    if (int(image.width) != width || int(image.height) != height) {
        error = "its pixels are " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", " +
                std::to_string(width) + "x" + std::to_string(height) + " expected";
        png_image_free(&image);
        return false;
    }
    // Set only after the header is read, since libpng fills format with the file's own layout
    // there; asking for another makes it convert.
    image.format = order == PixelOrder::Bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    // The row stride counts channels, one byte each here.
    if (!png_image_finish_read(&image, nullptr, pixels, png_int_32(pitchBytes), nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// Opens the data twice: once for the size, then through decodePngPixelsInto. A 3x2 picture gets 24
// bytes with a pitch of 12. An unreadable header leaves out as it was; a failed decode empties it.
bool decodePngPixels(const uint8_t* data, size_t size, Image& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        return false;
    }
    const int width = int(image.width), height = int(image.height);
    png_image_free(&image);
    out.width = width;
    out.height = height;
    out.rgba.resize(size_t(width) * size_t(height) * 4);
    if (!decodePngPixelsInto(data, size, width, height, out.rgba.data(), width * 4, PixelOrder::Rgba,
                             error)) {
        out = Image();
        return false;
    }
    return true;
}

}  // namespace fw
