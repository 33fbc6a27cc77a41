/*
 * Makes textures from files, encoded bytes or ready pixels, and fetches their pixels again when
 * they are asked for. A file-backed texture starts with a size and no pixels; getImage fills
 * image_ from path_ or remake_, while decodeInto can write a PNG straight into the caller's
 * memory. releaseImage drops pixels that have such a source. A failed fetch sets undecodable_,
 * which stops later attempts. The destructor passes the texture's id to the registered observers.
 */
#include "sprites/Texture2D.h"

#include <cstring>
#include <map>
#include <utility>

#include "core/Log.h"
#include "platform/FileUtils.h"

namespace fw {

namespace {
// A static inside the function exists from the first call, so registering from another static's
// constructor works. The map is ordered by handle, so observers are told in the order they
// registered.
std::map<int, Texture2D::DestroyObserver>& observers() {
    static std::map<int, Texture2D::DestroyObserver> all;
    return all;
}
uint64_t nextUniqueId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

namespace {
bool isPvr(const uint8_t* bytes, size_t size) {
    auto startsWith = [&](const char* magic, size_t offset) {
        size_t n = std::strlen(magic);
        // The length is tested before any byte is read: "PVR!" at offset 44 needs at least 48
        // bytes, so shorter data fails without a read past its end.
        return size >= offset + n && std::memcmp(bytes + offset, magic, n) == 0;
    };
    return startsWith("CCZ", 0) || startsWith("PVR\x03", 0) || startsWith("PVR!", 44);
}

void copyRows(const Image& image, uint8_t* pixels, int pitchBytes, PixelOrder order) {
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* from = image.at(0, y);
        // The pitch may be wider than the row: 3 pixels take 12 bytes, so with a pitch of 16 row 1
        // starts at byte 16 and bytes 12 to 15 stay untouched.
        uint8_t* to = pixels + size_t(y) * size_t(pitchBytes);
        if (order == PixelOrder::Rgba) {
            std::memcpy(to, from, size_t(image.width) * 4);
            continue;
        }
        // Any order but Rgba gets red and blue swapped, with green and alpha in place.
        for (int x = 0; x < image.width; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
}
}  // namespace

bool decodeImage(const uint8_t* bytes, size_t size, Image& out, std::string& error) {
    return isPvr(bytes, size) ? decodePvrCcz(bytes, size, out, error) : decodePng(bytes, size, out, error);
}

// Members are initialised in declaration order, so both sizes are read before image_ takes the
// picture.
Texture2D::Texture2D(Image image)
    : width_(image.width), height_(image.height), image_(std::move(image)), uniqueId_(nextUniqueId()) {}

Texture2D::Texture2D(int width, int height, std::string path)
    : width_(width), height_(height), path_(std::move(path)), uniqueId_(nextUniqueId()) {}

Texture2D* Texture2D::createWithFile(const unsigned char* bytes, size_t size, const std::string& path) {
    int w = 0, h = 0;
    std::string error;
    if (!readImageSize(bytes, size, w, h, error)) {
        fw::logAt(LogLevel::Error, "Texture2D: cannot decode \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D(w, h, path);
    texture->autorelease();
    return texture;
}

const Image& Texture2D::getImage() const {
    // Nothing is fetched when pixels are held, when an earlier fetch failed, or when there is
    // neither a file nor a remake to ask; the last two return the empty image_.
    if (!image_.empty() || undecodable_ || (path_.empty() && !remake_)) return image_;
    Image image;
    std::string error;
    if (path_.empty()) {
        image = remake_();
        if (image.empty()) error = "it was made again empty";
    } else {
        FileBytes bytes = FileUtils::getInstance()->getFileBytes(path_);
        if (bytes.empty()) {
            error = "the file is gone or empty";
        } else {
            decodeImage(bytes.data(), bytes.size(), image, error);
        }
    }
    // The size was already given out, so a texture created as 64x64 refuses a file that now
    // decodes to 128x64 rather than changing under its users.
    if (error.empty() && (image.width != width_ || image.height != height_)) {
        error = "its pixels are " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                ", not the " + std::to_string(width_) + "x" + std::to_string(height_) + " it had";
    }
    if (error.empty()) {
        image_ = std::move(image);
        return image_;
    }
    markUndecodable(error);
    return image_;
}

void Texture2D::markUndecodable(const std::string& error) const {
    // Logged once: the texture then draws as nothing.
    undecodable_ = true;
    if (path_.empty()) {
        fw::logAt(LogLevel::Error, "Texture2D: cannot make a picture made at run time again: %s",
                  error.c_str());
    } else {
        fw::logAt(LogLevel::Error, "Texture2D: cannot decode \"%s\": %s", path_.c_str(), error.c_str());
    }
    image_ = Image();
}

bool Texture2D::decodeInto(uint8_t* pixels, int pitchBytes, PixelOrder order) const {
    if (image_.empty() && !path_.empty() && !undecodable_) {
        FileBytes bytes = FileUtils::getInstance()->getFileBytes(path_);
        if (bytes.empty()) {
            markUndecodable("the file is gone or empty");
            return false;
        }
        if (!isPvr(bytes.data(), bytes.size())) {
            std::string error;
            if (decodePngInto(bytes.data(), bytes.size(), width_, height_, pixels, pitchBytes, order,
                              error)) {
                // image_ stays empty here, so another call reads and decodes the file again.
                return true;
            }
            markUndecodable(error);
            return false;
        }
    }
    const Image& image = getImage();  // a picture in memory, or a PVR file (decoded whole)
    if (image.empty()) return false;
    copyRows(image, pixels, pitchBytes, order);
    return true;
}

void Texture2D::releaseImage() {
    if (path_.empty() && !remake_) return;
    image_ = Image();
}

Texture2D::~Texture2D() {
    // Copy first: an observer may unregister itself while being told.
    auto current = observers();
    // Working from the copy also means that an observer removed by an earlier one in this loop is
    // still called for this texture.
    for (auto& entry : current) entry.second(uniqueId_);
}

Texture2D* Texture2D::createWithImage(Image image) {
    if (image.empty() || image.rgba.size() != size_t(image.width) * image.height * 4) {
        fw::log("Texture2D: cannot make a texture from an empty or inconsistent picture (%dx%d, %zu bytes)",
                image.width, image.height, image.rgba.size());
        return nullptr;
    }
    auto* texture = new Texture2D(std::move(image));
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImage(Image image, Remake remake) {
    Texture2D* texture = createWithImage(std::move(image));
    if (texture) texture->remake_ = std::move(remake);
    return texture;
}

Texture2D* Texture2D::createWithData(const std::vector<unsigned char>& bytes, const std::string& nameForLog) {
    return createWithData(bytes.data(), bytes.size(), nameForLog);
}

// No path is stored, so the texture has nothing to fetch from later and releaseImage leaves its
// pixels in place.
Texture2D* Texture2D::createWithData(const unsigned char* bytes, size_t size, const std::string& nameForLog) {
    Image image;
    std::string error;
    if (!decodeImage(bytes, size, image, error)) {
        fw::logAt(LogLevel::Error, "Texture2D: cannot decode \"%s\": %s", nameForLog.c_str(), error.c_str());
        return nullptr;
    }
    return createWithImage(std::move(image));
}

bool Texture2D::replaceImage(Image image) {
    if (image.width != width_ || image.height != height_ ||
        image.rgba.size() != size_t(image.width) * image.height * 4) {
        fw::logAt(LogLevel::Warning, "Texture2D: a %dx%d picture cannot replace a %dx%d one", image.width,
                  image.height, width_, height_);
        return false;
    }
    image_ = std::move(image);
    return true;
}

// Handles count up from 1 and are not reused, so removing one twice cannot drop a later observer.
int Texture2D::addDestroyObserver(DestroyObserver observer) {
    static int nextHandle = 0;
    observers()[++nextHandle] = std::move(observer);
    return nextHandle;
}

void Texture2D::removeDestroyObserver(int handle) { observers().erase(handle); }

}  // namespace fw
