// A picture for drawing. One read from a file knows only its size (from the file's header) until a
// renderer first needs its pixels: they are decoded then, uploaded, and dropped again once the
// renderer holds its own copy, so a logic-only run decodes nothing and a window keeps one copy.
// Sizes are in pixels; at our content scale one pixel is one design point.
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
    // The same for a picture made at run time that `remake` can make again (a label's text drawn
    // anew): it lets its pixels go once a renderer holds them, as a picture read from a file does,
    // and remakes them when they are needed again (a second renderer, a lost GL context).
    using Remake = std::function<Image()>;
    static Texture2D* createWithImage(Image image, Remake remake);
    // Decodes `bytes` — PVR.CCZ (or bare PVR) when they start with its magic, otherwise PNG — into a
    // texture; auto-released. Null and one log line naming `nameForLog` when the data is unreadable.
    static Texture2D* createWithData(const std::vector<unsigned char>& bytes, const std::string& nameForLog);
    static Texture2D* createWithData(const unsigned char* bytes, size_t size, const std::string& nameForLog);
    // A texture of the file `path` (as FileUtils finds it) whose contents are `bytes`: only its size
    // is read now, from the header; the pixels are decoded from the file when first needed.
    // Auto-released; null and a log line when the header is unreadable.
    static Texture2D* createWithFile(const unsigned char* bytes, size_t size, const std::string& path);

    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The size in points (equal to pixels).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // The pixels, decoded from the file (or remade) now when they are not held (a file that no
    // longer decodes to the size its header gave, or a remake of another size, is logged once and
    // reads as an empty picture). The reference
    // lasts until the texture is next drawn or released: copy what must outlive that.
    const Image& getImage() const;
    // Writes the pixels into rows of getPixelsWide() pixels, `pitchBytes` apart, in `order`. A PNG
    // file decodes straight into them and the texture keeps no copy; a picture in memory is copied.
    // False when there are no pixels to give (logged once, as for getImage).
    bool decodeInto(uint8_t* pixels, int pitchBytes, PixelOrder order) const;
    // True while the pixels are in memory.
    bool hasImage() const { return !image_.empty(); }
    // A renderer holds the picture now: one with a file or a remake behind it lets its pixels go
    // (they are made again if another renderer, or a lost context, needs them). Any other picture
    // made in memory (generated art) keeps them.
    void releaseImage();
    // The file the pixels come from; empty for a picture made in memory.
    const std::string& getFilePath() const { return path_; }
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
    Texture2D(int width, int height, std::string path);
    // The file's pixels cannot be had: logged once, and the texture draws as nothing from then on.
    void markUndecodable(const std::string& error) const;

    int width_ = 0, height_ = 0;
    std::string path_;
    Remake remake_;
    mutable Image image_;
    mutable bool undecodable_ = false;
    uint64_t uniqueId_;
    bool antiAlias_ = true;
};

}  // namespace fw
