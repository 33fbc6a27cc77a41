// A decoded picture in memory: 8-bit RGBA, rows top to bottom, straight (not premultiplied) alpha.
// Texture2D keeps one; the decoders fill one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

struct Image {
    int width = 0;   // pixels
    int height = 0;  // pixels
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, R G B A per pixel

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y), origin top-left; no bounds check.
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// The largest side a decoded picture may have; bigger headers are treated as damaged input.
constexpr int kMaxImageSide = 8192;

// Decodes a picture file held in memory: PVR.CCZ (or bare PVR) when it starts with its magic,
// otherwise PNG. False, `error` set, on failure.
bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string& error);

// The picture's size from its header alone (PNG, or PVR.CCZ / bare PVR, inflating only the header),
// without decoding its pixels. False, `error` set, when the header is damaged or out of range.
bool readImageSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error);

// Decodes a PNG file held in memory. False, `error` set, on failure.
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error);

// The byte order of a pixel's four 8-bit channels in memory.
enum class PixelOrder { Rgba, Bgra };

// Decodes a PNG file straight into `height` rows of `width` pixels (the size its header gives),
// `pitchBytes` apart, in `order`: a renderer decodes into its texture with no other copy of the
// pixels. False, `error` set, on failure or when the file is not of that size.
bool decodePngInto(const uint8_t* data, size_t size, int width, int height, uint8_t* pixels, int pitchBytes,
                   PixelOrder order, std::string& error);

// The PNG decoder underneath (libpng's simplified reader): any PNG into 8-bit channels.
// decodePng and decodePngInto have checked the signature and the size in the header.
bool decodePngPixels(const uint8_t* data, size_t size, Image& out, std::string& error);
bool decodePngPixelsInto(const uint8_t* data, size_t size, int width, int height, uint8_t* pixels,
                         int pitchBytes, PixelOrder order, std::string& error);

// Decodes a PVR.CCZ file: the 16-byte "CCZ!" header (big-endian fields), a zlib stream, and a PVR
// v2 or v3 body holding RGBA8888 pixels. A bare (uncompressed) PVR body is accepted too. Only the
// first surface of the top mip level is kept. False, `error` set, on any malformed or unsupported
// input; never reads outside `data`.
bool decodePvrCcz(const uint8_t* data, size_t size, Image& out, std::string& error);

// Decodes an uncompressed PVR v2 or v3 RGBA8888 body (what a CCZ stream unpacks to).
bool decodePvr(const uint8_t* data, size_t size, Image& out, std::string& error);

}  // namespace fw
