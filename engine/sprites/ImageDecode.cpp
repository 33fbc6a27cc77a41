/*
 * Checks PNG, PVR and CCZ pictures held in memory, turns them into RGBA pixels, and can read their
 * size from the header alone. A PNG passes the header check before its pixels are decoded; a CCZ
 * file is inflated into a body that takes the same path as a bare PVR, where decodePvr picks the
 * v2 or v3 reader. Sizes are checked before pixels are copied or decoded. The steps share no
 * state: each returns false with a message in error, and the caller passes that on.
 */
#include "sprites/Image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fw {

namespace {

uint32_t readBigEndian32(const uint8_t* p) {
    // Building the value from single bytes works at any alignment and on any host byte order. Each
    // byte is widened first, because shifting a promoted int left by 24 could run into its sign
    // bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t readBigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t readLittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr size_t kCczHeaderSize = 16;
constexpr size_t kPvrHeaderSize = 52;  // both the v2 and the v3 header
constexpr uint32_t kPvr2Tag = 0x21525650;      // "PVR!"
constexpr uint32_t kPvr3Version = 0x03525650;  // "PVR\3"
constexpr uint32_t kPvr2FormatRgba8888 = 0x12;
constexpr uint32_t kPvr3FlagPremultiplied = 0x02;
// Largest body a CCZ header may announce: a full-size RGBA picture plus room for metadata.
constexpr uint32_t kMaxCczBody = uint32_t(kMaxImageSide) * kMaxImageSide * 4 + (1u << 20);

bool checkedSize(uint32_t width, uint32_t height, std::string& error) {
    // The comparison is unsigned, so a header value with its top bit set counts as huge, not
    // negative. Passing sizes fit an int and run from 1 to kMaxImageSide inclusive.
    if (width == 0 || height == 0 || width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide)) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
        return false;
    }
    return true;
}

bool copyPixels(const uint8_t* body, size_t available, uint32_t width, uint32_t height, Image& out,
                std::string& error) {
    // Sides of at most 8192 keep this at or below 268435456, which fits even a 32-bit size_t.
    // Bytes beyond the needed ones are ignored, which is how further surfaces and mip levels are
    // dropped. On truncated data out stays untouched.
    size_t needed = size_t(width) * height * 4;
    if (available < needed) {
        error = "pixel data truncated (" + std::to_string(available) + " of " + std::to_string(needed) + " bytes)";
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(body, body + needed);
    return true;
}

void unpremultiply(Image& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        uint8_t a = image.rgba[i + 3];
        // Alpha 0 would divide by zero and has no colour to recover; at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Adding half of alpha rounds to the nearest value: a channel of 64 at alpha 128 gives
            // (16320 + 64) / 128 = 128. A channel above its alpha, such as 200 at 100, gives 510
            // and is held at 255.
            unsigned v = (image.rgba[i + c] * 255u + a / 2) / a;
            image.rgba[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

// Reads its fields without a length check, so the caller must have made sure of kPvrHeaderSize
// bytes. The pixels start where the header says it ends, which may be later than byte 52.
bool decodePvr2(const uint8_t* data, size_t size, Image& out, std::string& error) {
    uint32_t headerLength = readLittleEndian32(data);
    uint32_t height = readLittleEndian32(data + 4);
    uint32_t width = readLittleEndian32(data + 8);
    uint32_t flags = readLittleEndian32(data + 16);
    uint32_t bitsPerPixel = readLittleEndian32(data + 24);
    // The upper bound also keeps size - headerLength below from wrapping around.
    if (headerLength < kPvrHeaderSize || headerLength > size) {
        error = "PVR v2 header length " + std::to_string(headerLength) + " invalid";
        return false;
    }
    if ((flags & 0xff) != kPvr2FormatRgba8888 || bitsPerPixel != 32) {
        error = "PVR v2 pixel format " + std::to_string(flags & 0xff) + " unsupported (RGBA8888 only)";
        return false;
    }
    if (!checkedSize(width, height, error)) return false;
    return copyPixels(data + headerLength, size - headerLength, width, height, out, error);
}

bool decodePvr3(const uint8_t* data, size_t size, Image& out, std::string& error) {
    uint32_t flags = readLittleEndian32(data + 4);
    const uint8_t* format = data + 8;  // channel names r,g,b,a then their bit counts
    uint32_t height = readLittleEndian32(data + 24);
    uint32_t width = readLittleEndian32(data + 28);
    uint32_t metadataSize = readLittleEndian32(data + 48);
    // One comparison covers both the channel order and the depth of 8 bits each.
    if (std::memcmp(format, "rgba\x08\x08\x08\x08", 8) != 0) {
        error = "PVR v3 pixel format unsupported (RGBA8888 only)";
        return false;
    }
    if (!checkedSize(width, height, error)) return false;
    // Subtracting is sound because decodePvr has checked that size is at least 52, and it avoids a
    // sum that could overflow. In a body of 100 bytes metadata may take up to 48; 15 bytes of it
    // would put the pixels at offset 67.
    if (metadataSize > size - kPvrHeaderSize) {
        error = "PVR v3 metadata size " + std::to_string(metadataSize) + " runs past the end";
        return false;
    }
    size_t offset = kPvrHeaderSize + metadataSize;
    if (!copyPixels(data + offset, size - offset, width, height, out, error)) return false;
    // Image holds straight alpha, so premultiplied colours are divided back in the copy, leaving
    // the input as it was.
    if (flags & kPvr3FlagPremultiplied) unpremultiply(out);
    return true;
}

}  // namespace

namespace {

// The checks both PNG entry points make before the decoder sees the file; the header's size out.
bool checkPngHeader(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::string& error) {
    if (data == nullptr || size == 0) {
        error = "no data";
        return false;
    }
    // Only PNG: the other formats the decoders know are not ours, and each is one more parser
    // facing whatever a damaged file holds.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (size > size_t(INT32_MAX)) {
        error = "file too large";
        return false;
    }
    // The size is checked from the header before decoding, so a damaged or hostile file cannot
    // make the decoder allocate a picture of any size it claims.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "PNG header damaged";
        return false;
    }
    width = readBigEndian32(data + 16);
    height = readBigEndian32(data + 20);
    return checkedSize(width, height, error);
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error) {
    uint32_t width = 0, height = 0;
    if (!checkPngHeader(data, size, width, height, error)) return false;
    if (!decodePngPixels(data, size, out, error)) return false;
    return checkedSize(static_cast<uint32_t>(out.width), static_cast<uint32_t>(out.height), error);
}

bool decodePngInto(const uint8_t* data, size_t size, int width, int height, uint8_t* pixels, int pitchBytes,
                   PixelOrder order, std::string& error) {
    uint32_t fileWidth = 0, fileHeight = 0;
    if (!checkPngHeader(data, size, fileWidth, fileHeight, error)) return false;
    // A negative width or height becomes a huge unsigned value and cannot match the checked size,
    // so width * 4 is reached with small values only. A shorter pitch would make rows overlap.
    if (fileWidth != uint32_t(width) || fileHeight != uint32_t(height) || pitchBytes < width * 4) {
        error = "its pixels are " + std::to_string(fileWidth) + "x" + std::to_string(fileHeight) + ", " +
                std::to_string(width) + "x" + std::to_string(height) + " expected";
        return false;
    }
    return decodePngPixelsInto(data, size, width, height, pixels, pitchBytes, order, error);
}

bool decodePvr(const uint8_t* data, size_t size, Image& out, std::string& error) {
    if (data == nullptr || size < kPvrHeaderSize) {
        error = "PVR body shorter than its header";
        return false;
    }
    if (readLittleEndian32(data) == kPvr3Version) return decodePvr3(data, size, out, error);
    // A v3 body is known by its first word, a v2 body by a tag at offset 44; the length check
    // above covers both reads.
    if (readLittleEndian32(data + 44) == kPvr2Tag) return decodePvr2(data, size, out, error);
    error = "not a PVR v2 or v3 body";
    return false;
}

bool decodePvrCcz(const uint8_t* data, size_t size, Image& out, std::string& error) {
    if (data == nullptr || size < 4) {
        error = "file too short";
        return false;
    }
    if (std::memcmp(data, "CCZ!", 4) != 0) {
        if (std::memcmp(data, "CCZp", 4) == 0) {
            error = "encrypted CCZ files are not supported";
            return false;
        }
        return decodePvr(data, size, out, error);
    }
    if (size < kCczHeaderSize) {
        error = "CCZ header truncated";
        return false;
    }
    uint16_t compression = readBigEndian16(data + 4);
    uint16_t version = readBigEndian16(data + 6);
    uint32_t length = readBigEndian32(data + 12);
    if (compression != 0) {
        error = "CCZ compression " + std::to_string(compression) + " unsupported (zlib only)";
        return false;
    }
    if (version > 2) {
        error = "CCZ version " + std::to_string(version) + " unsupported";
        return false;
    }
    // The announced length is bounded before it is allocated. The lower bound leaves room for a
    // PVR header.
    if (length < kPvrHeaderSize || length > kMaxCczBody) {
        error = "CCZ body length " + std::to_string(length) + " out of range";
        return false;
    }
    std::vector<uint8_t> body(length);
    // Goes in as the room in body and comes back as the bytes written, so a stream that unpacks to
    // less than announced is judged by its real length.
    uLongf produced = length;
    int status = uncompress(body.data(), &produced, data + kCczHeaderSize, static_cast<uLong>(size - kCczHeaderSize));
    if (status != Z_OK) {
        error = std::string("zlib stream damaged (") + (status == Z_BUF_ERROR ? "longer than announced or truncated"
                                                                               : zError(status)) + ")";
        return false;
    }
    return decodePvr(body.data(), produced, out, error);
}

namespace {

// Takes the size from the same offsets as decodePvr2 and decodePvr3, which have to stay in step
// with these. The pixel format is not looked at, so a size can be reported for a body that
// decodePvr refuses.
bool readPvrSize(const uint8_t* body, size_t size, int& width, int& height, std::string& error) {
    if (size < kPvrHeaderSize) {
        error = "PVR body shorter than its header";
        return false;
    }
    uint32_t w = 0, h = 0;
    if (readLittleEndian32(body) == kPvr3Version) {
        h = readLittleEndian32(body + 24);
        w = readLittleEndian32(body + 28);
    } else if (readLittleEndian32(body + 44) == kPvr2Tag) {
        h = readLittleEndian32(body + 4);
        w = readLittleEndian32(body + 8);
    } else {
        error = "not a PVR v2 or v3 body";
        return false;
    }
    if (!checkedSize(w, h, error)) return false;
    width = int(w);
    height = int(h);
    return true;
}

}  // namespace

bool readImageSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error) {
    // The signature comparison below reads 8 bytes.
    if (data == nullptr || size < 8) {
        error = "file too short";
        return false;
    }
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
            error = "PNG header damaged";
            return false;
        }
        uint32_t w = readBigEndian32(data + 16), h = readBigEndian32(data + 20);
        if (!checkedSize(w, h, error)) return false;
        width = int(w);
        height = int(h);
        return true;
    }
    if (std::memcmp(data, "CCZ!", 4) != 0) {
        if (std::memcmp(data, "CCZp", 4) == 0) {
            error = "encrypted CCZ files are not supported";
            return false;
        }
        if (readPvrSize(data, size, width, height, error)) return true;
        error = "neither a PNG nor a PVR file";
        return false;
    }
    if (size < kCczHeaderSize) {
        error = "CCZ header truncated";
        return false;
    }
    if (readBigEndian16(data + 4) != 0) {
        error = "CCZ compression unsupported (zlib only)";
        return false;
    }
    // Only as much of the stream as the PVR header takes.
    uint8_t header[kPvrHeaderSize];
    // Zeroed so that zlib uses its default allocator and inflateInit sees no input yet.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = "zlib cannot start";
        return false;
    }
    z.next_in = const_cast<uint8_t*>(data + kCczHeaderSize);
    // avail_in is narrower than size_t on 64-bit systems, so the size is capped and not cut off by
    // the cast.
    z.avail_in = static_cast<uInt>(std::min<size_t>(size - kCczHeaderSize, UINT32_MAX));
    z.next_out = header;
    // Room for just the header makes the loop stop once 52 bytes are out, however large the
    // picture is.
    z.avail_out = sizeof header;
    int status = Z_OK;
    while (z.avail_out > 0 && status == Z_OK) status = inflate(&z, Z_NO_FLUSH);
    size_t produced = sizeof header - z.avail_out;
    inflateEnd(&z);
    // The byte count decides, not the status: an error or stream end after a full header does not
    // matter, while a stream that ends after 30 bytes fails here.
    if (produced < sizeof header) {
        error = "zlib stream damaged before the PVR header";
        return false;
    }
    return readPvrSize(header, produced, width, height, error);
}

}  // namespace fw
