// A picture held in memory for drawing: decoded once (PNG, PVR.CCZ) and uploaded lazily by each
// renderer that draws it. Sizes are in pixels; at our content scale one pixel is one design point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Ref.h"
#include "sprites/Image.h"

namespace fw {

class Texture2D : public Ref {
public:
    // A texture over `image` (moved in); auto-released. Null, with a log line, when the image is empty.
    static Texture2D* createWithImage(Image image);
    // Decodes `bytes` — PVR.CCZ (or bare PVR) when they start with its magic, otherwise PNG — into a
    // texture; auto-released. Null and one log line naming `nameForLog` when the data is unreadable.
    static Texture2D* createWithData(const std::vector<unsigned char>& bytes, const std::string& nameForLog);
    static Texture2D* createWithData(const unsigned char* bytes, size_t size, const std::string& nameForLog);

    ~Texture2D() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    // The size in points (equal to pixels).
    Size getContentSize() const { return Size(float(image_.width), float(image_.height)); }
    const Image& getImage() const { return image_; }
    // Puts a fresh decode of the same picture in place (after a lost GL context, from its file); the
    // id stays. False, keeping the old picture, when `image` does not have the same size.
    bool replaceImage(Image image);
    // A number no other texture of this process has (renderers key their uploads by it).
    uint64_t getUniqueId() const { return uniqueId_; }
    // Smooth (linear) filtering when scaled; on by default.
    void setAntiAlias(bool on) { antiAlias_ = on; }
    bool isAntiAlias() const { return antiAlias_; }

    // Renderers register to drop their uploads of a texture when it is destroyed. Returns a handle
    // for removeDestroyObserver.
    using DestroyObserver = std::function<void(uint64_t uniqueId)>;
    static int addDestroyObserver(DestroyObserver observer);
    static void removeDestroyObserver(int handle);

private:
    explicit Texture2D(Image image);

    Image image_;
    uint64_t uniqueId_;
    bool antiAlias_ = true;
};

}  // namespace fw
