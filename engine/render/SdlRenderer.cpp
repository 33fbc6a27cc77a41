#include "render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "render/TransformedBlit.h"
#include "sprites/Texture2D.h"

namespace fw {

namespace {
const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

SDL_Color toSdl(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, const Size& surfacePixels)
    : sdl_(sdl), viewport_(Viewport::identity(surfacePixels)) {
    SDL_RendererInfo info{};
    const bool haveInfo = sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0;
    software_ =
        haveInfo && std::strcmp(info.name, "software") == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    // Pictures go up in the renderer's own first format: the software renderer then blends with its
    // fast same-format blitters instead of converting every pixel of every draw.
    pictureFormat_ = SDL_PIXELFORMAT_ARGB8888;
    if (haveInfo && info.num_texture_formats > 0 && SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 &&
        SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0])) {
        pictureFormat_ = info.texture_formats[0];
    }
    // An accelerated renderer takes the decoded pictures as they are where it can: no converted
    // copy of each goes up beside it.
    for (uint32_t i = 0; haveInfo && !software_ && i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32) pictureFormat_ = SDL_PIXELFORMAT_RGBA32;
    }
    observerHandle_ = Texture2D::addDestroyObserver([this](uint64_t id) {
        forgetUpload(id);
        packed_.erase(id);
        failedUploads_.erase(id);
        turnedRegions_.forget(id);
        for (auto o = opaqueParts_.begin(); o != opaqueParts_.end();)
            o = o->first.textureId == id ? opaqueParts_.erase(o) : std::next(o);
        for (auto o = opaqueRegions_.begin(); o != opaqueRegions_.end();)
            o = o->first.textureId == id ? opaqueRegions_.erase(o) : std::next(o);
        for (auto s = stretched_.begin(); s != stretched_.end();) {
            if (s->second.textureId == id) {
                stretchedBytes_ -= s->second.bytes;
                SDL_DestroyTexture(s->second.texture);
                s = stretched_.erase(s);
            } else {
                ++s;
            }
        }
    });
}

SDL_Texture* SdlRenderer::stretchedCopy(Texture2D* texture, SDL_Texture* source, const SDL_Rect& region, int w,
                                        int h, bool turned, int flip) {
    bool linear = texture->isAntiAlias();
    StretchKey key{texture->getUniqueId(), region.x, region.y, region.w, region.h, w, h, linear, turned, flip};
    auto it = stretched_.find(key);
    if (it != stretched_.end()) {
        it->second.lastUsedFrame = frameNumber_;
        return it->second.texture;
    }
    size_t bytes = size_t(w) * size_t(h) * 4;
    if (bytes > kMaxStretchedBytes) return nullptr;  // too big to keep: stretched directly
    uint32_t format = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0 && info.num_texture_formats > 0) format = info.texture_formats[0];
    SDL_Texture* out = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (out == nullptr) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, out);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    if (turned) {
        // Turned a quarter clockwise about the middle of the picture: before the turn it is h × w.
        SDL_FRect before{(w - h) * 0.5f, (h - w) * 0.5f, float(h), float(w)};
        SDL_RenderCopyExF(sdl_, source, &region, &before, 90.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else if (flip != SDL_FLIP_NONE) {
        SDL_RenderCopyEx(sdl_, source, &region, nullptr, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else {
        SDL_RenderCopy(sdl_, source, &region, nullptr);
    }
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(sdl_, previous);
    applyClip();  // a new target resets the clip
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out, SDL_ScaleModeNearest);
    stretched_[key] = Stretched{out, texture->getUniqueId(), bytes, frameNumber_};
    stretchedBytes_ += bytes;
    fw::logDebug("SdlRenderer: stretched \"%s\" %dx%d to %dx%d (%zu KiB kept in all)",
                 texture->getFilePath().c_str(), region.w, region.h, w, h, stretchedBytes_ / 1024);
    return out;
}

size_t SdlRenderer::stretchedCacheLimit() const {
    return 4 * size_t(viewport_.framePixels.width) * size_t(viewport_.framePixels.height) * 4;
}

void SdlRenderer::trimStretchedCopies() {
    // Oldest first, never one used this frame.
    const size_t limit = stretchedCacheLimit();
    while (stretchedBytes_ > limit) {
        auto oldest = stretched_.end();
        for (auto it = stretched_.begin(); it != stretched_.end(); ++it) {
            if (it->second.lastUsedFrame == frameNumber_) continue;
            if (oldest == stretched_.end() || it->second.lastUsedFrame < oldest->second.lastUsedFrame) oldest = it;
        }
        if (oldest == stretched_.end()) break;
        stretchedBytes_ -= oldest->second.bytes;
        SDL_DestroyTexture(oldest->second.texture);
        stretched_.erase(oldest);
    }
}

SdlRenderer::~SdlRenderer() {
    Texture2D::removeDestroyObserver(observerHandle_);
    releaseTextures();
}

void SdlRenderer::releaseTextures() {
    turnedRegions_.clear();
    opaqueRegions_.clear();
    opaqueParts_.clear();
    for (auto& entry : stretched_) SDL_DestroyTexture(entry.second.texture);
    stretched_.clear();
    stretchedBytes_ = 0;
    for (auto& entry : uploads_) SDL_DestroyTexture(entry.second.texture);
    uploads_.clear();
    residentBytes_ = 0;
    packed_.clear();
    if (spare_) SDL_DestroyTexture(spare_);
    spare_ = nullptr;
}

size_t SdlRenderer::getPackedTextureBytes() const {
    size_t bytes = 0;
    for (const auto& entry : packed_) bytes += entry.second.bytes();
    return bytes;
}

SDL_Texture* SdlRenderer::newTexture(int w, int h) {
    if (spare_ != nullptr && spareW_ == w && spareH_ == h) {
        SDL_Texture* t = spare_;
        spare_ = nullptr;
        return t;
    }
    SDL_Texture* t = SDL_CreateTexture(
        sdl_, pictureFormat_, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (t == nullptr) {
        fw::log("SdlRenderer: cannot upload a %dx%d texture: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void SdlRenderer::keepUpload(uint64_t id, SDL_Texture* t, int w, int h) {
    uploads_[id] = Upload{t, w, h, frameNumber_, true};
    residentBytes_ += size_t(w) * size_t(h) * 4;
}

void SdlRenderer::forgetUpload(uint64_t id) {
    auto it = uploads_.find(id);
    if (it == uploads_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    residentBytes_ -= size_t(it->second.width) * size_t(it->second.height) * 4;
    uploads_.erase(it);
}

void SdlRenderer::packIdleTexture() {
    if (spare_ != nullptr && frameNumber_ - spareSince_ >= kIdleFramesBeforePacking) {
        SDL_DestroyTexture(spare_);
        spare_ = nullptr;
    }
    if (!software_ || residentBytes_ <= textureBudget_) return;
    auto oldest = uploads_.end();
    for (auto it = uploads_.begin(); it != uploads_.end(); ++it) {
        const Upload& u = it->second;
        if (!u.packable || frameNumber_ - u.lastDrawnFrame < kIdleFramesBeforePacking) continue;
        if (oldest == uploads_.end() || u.lastDrawnFrame < oldest->second.lastDrawnFrame) oldest = it;
    }
    if (oldest == uploads_.end()) return;
    Upload& u = oldest->second;
    const uint64_t id = oldest->first;
    if (packed_.count(id) == 0) {
        // Packed once: the pixels of an uploaded picture never change, so that copy serves every
        // later time it goes idle.
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(u.texture, nullptr, &pixels, &pitch) != 0) {
            u.packable = false;
            return;
        }
        PackedPixels packed = PackedPixels::pack(pixels, u.width, u.height, pitch);
        SDL_UnlockTexture(u.texture);
        const size_t bytes = size_t(u.width) * size_t(u.height) * 4;
        if (packed.bytes() > bytes / 2) {
            u.packable = false;  // busy pixels: packing would keep most of it and cost an unpacking
            return;
        }
        fw::logDebug("SdlRenderer: packed a %dx%d picture: %zu KiB -> %zu KiB", u.width, u.height,
                     bytes / 1024, packed.bytes() / 1024);
        packed_[id] = std::move(packed);
    }
    // The texture itself waits as the spare for the next picture of its size (an animation's
    // frames come one after the other), or goes.
    if (spare_ != nullptr) SDL_DestroyTexture(spare_);
    spare_ = u.texture;
    spareW_ = u.width;
    spareH_ = u.height;
    spareSince_ = frameNumber_;
    residentBytes_ -= size_t(u.width) * size_t(u.height) * 4;
    uploads_.erase(oldest);
}

void SdlRenderer::setDesignResolution(const Size& design) {
    setViewport(Viewport::noBorder(viewport_.framePixels, design));
}

void SdlRenderer::setViewport(const Viewport& viewport) {
    if (viewport.framePixels != viewport_.framePixels || viewport.scale != viewport_.scale ||
        viewport.offsetPixels != viewport_.offsetPixels) {
        hasFrame_ = false;
    }
    viewport_ = viewport;
}

void SdlRenderer::beginDamagedFrame(const Color4B& clear, const std::vector<Rect>& damage) {
    drawCount_ = 0;
    clips_.clear();
    damaged_.clear();
    if (!sdl_) return;
    int surfaceW = int(viewport_.framePixels.width), surfaceH = int(viewport_.framePixels.height);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    for (const Rect& world : damage) {
        PixelClip c = toPixelRect(world);
        int x0 = std::max(0, c.x), y0 = std::max(0, c.y);
        int x1 = std::min(surfaceW, c.x + c.w), y1 = std::min(surfaceH, c.y + c.h);
        if (x1 <= x0 || y1 <= y0) continue;
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(sdl_, &r);
        SDL_RenderFillRect(sdl_, &r);
        damaged_.push_back(PixelClip{r.x, r.y, r.w, r.h});
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    drawCount_ = 0;
    clips_.clear();
    damaged_.clear();
    if (!sdl_) return;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
    // Untextured geometry (solid quads, lines) blends with the draw blend mode.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::endFrame() {
    hasFrame_ = sdl_ != nullptr;
    trimStretchedCopies();
    packIdleTexture();
    ++frameNumber_;
    if (!clips_.empty()) {
        fw::log("SdlRenderer: frame ended with %zu clip rectangle(s) still pushed", clips_.size());
        clips_.clear();
        if (sdl_) SDL_RenderSetClipRect(sdl_, nullptr);
    }
}

SDL_Texture* SdlRenderer::uploaded(Texture2D* texture) {
    uint64_t id = texture->getUniqueId();
    auto it = uploads_.find(id);
    if (it != uploads_.end()) {
        it->second.lastDrawnFrame = frameNumber_;
        return it->second.texture;
    }
    if (failedUploads_.count(id)) return nullptr;
    auto packed = packed_.find(id);
    if (packed != packed_.end()) {
        // Put away while idle: unpacked pixel for pixel, without going back to the file.
        const int w = packed->second.width(), h = packed->second.height();
        SDL_Texture* t = newTexture(w, h);
        void* pixels = nullptr;
        int pitch = 0;
        if (t != nullptr && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            packed->second.unpack(pixels, pitch);
            SDL_UnlockTexture(t);
            keepUpload(id, t, w, h);
            return t;
        }
        if (t) SDL_DestroyTexture(t);
        packed_.erase(packed);  // decoded again from the file below
    }
    // The software renderer's textures are written in place, a PNG file decoded straight into
    // them: the picture is never in memory twice. The other renderers take a converted copy.
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    SDL_Texture* t = newTexture(w, h);
    bool filled = false, undecodable = false;
    void* pixels = nullptr;
    int pitch = 0;
    if (t != nullptr && software_ &&
        (pictureFormat_ == SDL_PIXELFORMAT_BGRA32 || pictureFormat_ == SDL_PIXELFORMAT_RGBA32)) {
        if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            PixelOrder order = pictureFormat_ == SDL_PIXELFORMAT_BGRA32 ? PixelOrder::Bgra : PixelOrder::Rgba;
            filled = texture->decodeInto(static_cast<uint8_t*>(pixels), pitch, order);
            undecodable = !filled;
            SDL_UnlockTexture(t);
        }
    } else if (t != nullptr) {
        const Image& image = texture->getImage();
        undecodable = image.empty();
        if (!undecodable && software_ && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            filled = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4, pictureFormat_,
                                       pixels, pitch) == 0;
            SDL_UnlockTexture(t);
        } else if (!undecodable && pictureFormat_ == SDL_PIXELFORMAT_RGBA32) {
            filled = SDL_UpdateTexture(t, nullptr, image.rgba.data(), w * 4) == 0;
        } else if (!undecodable && !software_) {
            std::vector<uint8_t> converted(image.rgba.size());
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4, pictureFormat_,
                              converted.data(), w * 4);
            filled = SDL_UpdateTexture(t, nullptr, converted.data(), w * 4) == 0;
        }
    }
    // The renderer keeps its own copy from here: the texture's goes (decoded again if needed).
    texture->releaseImage();
    if (!filled) {
        if (t) {
            // An undecodable picture has said why.
            if (!undecodable) fw::log("SdlRenderer: cannot fill a %dx%d texture: %s", w, h, SDL_GetError());
            SDL_DestroyTexture(t);
        }
        failedUploads_[id] = true;
        return nullptr;
    }
    keepUpload(id, t, w, h);
    fw::logDebug("SdlRenderer: uploaded \"%s\" %dx%d (%zu KiB)", texture->getFilePath().c_str(), w, h,
                 size_t(w) * h * 4 / 1024);
    return t;
}

namespace {

// The layout of a 32-bit format with 8-bit channels; false for any other.
bool layoutOf(uint32_t format, PixelBuffer32& out) {
    int bpp = 0;
    uint32_t r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32 ||
        SDL_ISPIXELFORMAT_FOURCC(format))
        return false;
    auto shiftOf = [](uint32_t mask) {
        for (int shift = 0; shift <= 24; shift += 8)
            if (mask == 0xffu << shift) return shift;
        return -1;
    };
    out.redShift = shiftOf(r);
    out.greenShift = shiftOf(g);
    out.blueShift = shiftOf(b);
    out.alphaShift = a ? shiftOf(a) : -1;
    return out.redShift >= 0 && out.greenShift >= 0 && out.blueShift >= 0 && (a == 0 || out.alphaShift >= 0);
}

}  // namespace

bool SdlRenderer::drawTransformed(uint64_t textureId, SDL_Texture* texture, const SDL_Rect& region,
                                  const Vec2& topLeft, const Vec2& topRight, const Vec2& bottomLeft,
                                  const Color4B& tint) {
    SDL_Surface* surface = softwareTarget();
    if (surface == nullptr || SDL_GetRenderTarget(sdl_) != nullptr) return false;
    PixelBuffer32 target, source;
    uint32_t textureFormat = 0;
    if (!layoutOf(surface->format->format, target) ||
        SDL_QueryTexture(texture, &textureFormat, nullptr, nullptr, nullptr) != 0 ||
        !layoutOf(textureFormat, source) || source.alphaShift < 0) {
        return false;
    }
    void* texels = nullptr;
    if (SDL_LockTexture(texture, nullptr, &texels, &source.pitch) != 0) return false;
    SDL_QueryTexture(texture, nullptr, nullptr, &source.width, &source.height);
    source.pixels = static_cast<uint8_t*>(texels);
    PixelBuffer32 copy =
        turnedRegions_.get(textureId, source, PixelBox{region.x, region.y, region.w, region.h});
    SDL_UnlockTexture(texture);
    if (copy.pixels == nullptr) return true;  // nothing of the region lies in the texture
    // What SDL has queued lies under this quad.
    SDL_RenderFlush(sdl_);
    bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    if (!SDL_MUSTLOCK(surface) || locked) {
        target.pixels = static_cast<uint8_t*>(surface->pixels);
        target.width = surface->w;
        target.height = surface->h;
        target.pitch = surface->pitch;
        PixelBox clip{0, 0, surface->w, surface->h};
        if (!clips_.empty())
            clip = PixelBox{clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h};
        // The copy starts where the region does (less any part before the texture's edge).
        blendTransformedRegion(
            target, clip, copy,
            PixelBox{region.x - std::max(0, region.x), region.y - std::max(0, region.y), region.w, region.h},
            topLeft, topRight, bottomLeft, tint);
    }
    if (locked) SDL_UnlockSurface(surface);
    return target.pixels != nullptr;
}

bool SdlRenderer::isOpaque(uint64_t textureId, SDL_Texture* texture, const SDL_Rect& region) {
    StretchKey key{textureId, region.x, region.y, region.w, region.h, 0, 0, false, false, 0};
    auto found = opaqueRegions_.find(key);
    if (found != opaqueRegions_.end()) return found->second;
    bool opaque = false;
    uint32_t format = 0;
    int w = 0, h = 0;
    PixelBuffer32 layout;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) == 0 && layoutOf(format, layout) &&
        layout.alphaShift >= 0 && region.x >= 0 && region.y >= 0 && region.x + region.w <= w &&
        region.y + region.h <= h && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        opaque = true;
        const uint32_t alpha = 0xffu << layout.alphaShift;
        for (int y = region.y; y < region.y + region.h && opaque; ++y) {
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * pitch);
            for (int x = region.x; x < region.x + region.w; ++x) {
                if ((row[x] & alpha) != alpha) {
                    opaque = false;
                    break;
                }
            }
        }
        SDL_UnlockTexture(texture);
    }
    opaqueRegions_[key] = opaque;
    return opaque;
}

bool SdlRenderer::opaquePart(Texture2D* texture, const Rect& sourcePixels, Rect& opaque) {
    if (!software_ || texture == nullptr) return false;
    SDL_Rect region{int(std::lround(sourcePixels.getMinX())), int(std::lround(sourcePixels.getMinY())),
                    int(std::lround(sourcePixels.size.width)), int(std::lround(sourcePixels.size.height))};
    StretchKey key{texture->getUniqueId(), region.x, region.y, region.w, region.h, 0, 0, false, false, 0};
    auto found = opaqueParts_.find(key);
    if (found == opaqueParts_.end()) {
        SDL_Rect part{0, 0, 0, 0};
        SDL_Texture* t = uploaded(texture);
        uint32_t format = 0;
        int w = 0, h = 0;
        PixelBuffer32 layout;
        void* pixels = nullptr;
        int pitch = 0;
        if (t && SDL_QueryTexture(t, &format, nullptr, &w, &h) == 0 && layoutOf(format, layout) &&
            layout.alphaShift >= 0 && region.x >= 0 && region.y >= 0 && region.w > 0 && region.h > 0 &&
            region.x + region.w <= w && region.y + region.h <= h &&
            SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            const uint32_t alpha = 0xffu << layout.alphaShift;
            auto solid = [&](int x, int y) {
                return (reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                          size_t(y) * pitch)[x] &
                        alpha) == alpha;
            };
            // Each edge in turn moves in a texel while it holds a see-through one, until none
            // does: what is left is opaque (for a framed picture, about all of it inside the frame).
            int x0 = region.x, y0 = region.y, x1 = region.x + region.w, y1 = region.y + region.h;
            auto rowSolid = [&](int y) {
                for (int x = x0; x < x1; ++x)
                    if (!solid(x, y)) return false;
                return true;
            };
            auto columnSolid = [&](int x) {
                for (int y = y0; y < y1; ++y)
                    if (!solid(x, y)) return false;
                return true;
            };
            for (bool moved = true; moved && x0 < x1 && y0 < y1;) {
                moved = false;
                if (y0 < y1 && !rowSolid(y0)) ++y0, moved = true;
                if (y0 < y1 && !rowSolid(y1 - 1)) --y1, moved = true;
                if (x0 < x1 && !columnSolid(x0)) ++x0, moved = true;
                if (x0 < x1 && !columnSolid(x1 - 1)) --x1, moved = true;
            }
            SDL_UnlockTexture(t);
            if (x0 < x1 && y0 < y1) part = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        }
        found = opaqueParts_.emplace(key, part).first;
    }
    const SDL_Rect& part = found->second;
    if (part.w <= 0 || part.h <= 0) return false;
    opaque = Rect(float(part.x), float(part.y), float(part.w), float(part.h));
    return true;
}

namespace {

bool nearZero(float v) { return std::fabs(v) < 1e-3f; }

// How a quad whose edges run along the pixel axes shows its texture region: SDL_RenderCopyEx's
// quarter turns and flips. False when the quad is turned by some other angle or skewed.
struct AxisAlignedCopy {
    SDL_FRect destination;  // before the turn, centred where the quad is
    double angle;           // clockwise on screen, degrees
    SDL_RendererFlip flip;
};

bool asAxisAlignedCopy(const Vec2& texTopLeft, const Vec2& texTopRight, const Vec2& texBottomLeft,
                       AxisAlignedCopy& out) {
    Vec2 du = texTopRight - texTopLeft;    // where the texture's +u runs on screen
    Vec2 dv = texBottomLeft - texTopLeft;  // where its +v (downwards in the texture) runs
    bool uAlongX = nearZero(du.y) && !nearZero(du.x);
    bool uAlongY = nearZero(du.x) && !nearZero(du.y);
    bool vAlongX = nearZero(dv.y) && !nearZero(dv.x);
    bool vAlongY = nearZero(dv.x) && !nearZero(dv.y);
    int flip = SDL_FLIP_NONE;
    if (uAlongX && vAlongY) {
        out.angle = 0;
        if (du.x < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (dv.y < 0) flip |= SDL_FLIP_VERTICAL;
    } else if (uAlongY && vAlongX) {
        // A quarter turn clockwise takes +u to screen down and +v to screen left; a flip applied
        // before the turn covers the other three arrangements.
        out.angle = 90;
        if (du.y < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (dv.x > 0) flip |= SDL_FLIP_VERTICAL;
    } else {
        return false;
    }
    float w = du.length(), h = dv.length();
    Vec2 centre = (texTopRight + texBottomLeft) * 0.5f;
    out.destination = SDL_FRect{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    out.flip = static_cast<SDL_RendererFlip>(flip);
    return true;
}

}  // namespace

void SdlRenderer::drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated,
                                   const Vec2 corners[4], const Color4B& tint) {
    if (!sdl_ || texture == nullptr || tint.a == 0) return;
    if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = viewport_.toPixels(corners[i]);
    if (!reachesClip(p, 4)) return;
    SDL_Texture* t = uploaded(texture);
    if (t == nullptr) return;
    // Read on every draw: the filtering may be switched after the first upload.
    SDL_SetTextureScaleMode(t, texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The corners (indices into p) showing the region's top-left, top-right, bottom-left and
    // bottom-right texel. A rotated frame lies in the texture turned a quarter clockwise: its left
    // edge runs along the region's top.
    const int iTL = rotated ? 0 : 2, iTR = rotated ? 2 : 3, iBL = rotated ? 1 : 0, iBR = rotated ? 3 : 1;
    Rect source = sourcePixels;
    float tw = float(texture->getPixelsWide());
    float th = float(texture->getPixelsHigh());
    if (source.getMinX() < 0 || source.getMinY() < 0 || source.getMaxX() > tw || source.getMaxY() > th) {
        // A region reaching past the texture shows only the part inside it, where that part would be.
        float x0 = std::max(0.0f, source.getMinX()), x1 = std::min(tw, source.getMaxX());
        float y0 = std::max(0.0f, source.getMinY()), y1 = std::min(th, source.getMaxY());
        if (x1 <= x0 || y1 <= y0 || source.size.width <= 0 || source.size.height <= 0) return;
        Vec2 a = p[iTL], u = p[iTR] - p[iTL], v = p[iBL] - p[iTL];
        float fx0 = (x0 - source.getMinX()) / source.size.width, fx1 = (x1 - source.getMinX()) / source.size.width;
        float fy0 = (y0 - source.getMinY()) / source.size.height, fy1 = (y1 - source.getMinY()) / source.size.height;
        Vec2 topLeft = a + u * fx0 + v * fy0;
        Vec2 across = u * (fx1 - fx0), down = v * (fy1 - fy0);
        p[iTL] = topLeft;
        p[iTR] = topLeft + across;
        p[iBL] = topLeft + down;
        p[iBR] = topLeft + across + down;
        source = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    const Vec2& texTopLeft = p[iTL];
    const Vec2& texTopRight = p[iTR];
    const Vec2& texBottomLeft = p[iBL];

    // Quads along the pixel axes (nearly all of them) are copied: exact, and the software
    // renderer's fast path.
    AxisAlignedCopy copy;
    if (asAxisAlignedCopy(texTopLeft, texTopRight, texBottomLeft, copy)) {
        SDL_Rect region{int(std::lround(source.getMinX())), int(std::lround(source.getMinY())),
                        int(std::lround(source.size.width)), int(std::lround(source.size.height))};
        if (software_) {
            // SDL's software stretch, flips and turns sample differently when a clip cuts the
            // picture, so a damaged frame would not match a whole one. Stretched (flipped, turned)
            // once, unclipped, into a picture of the size shown, it is then copied pixel for pixel,
            // which clips exactly.
            bool turned = copy.angle != 0;
            float shownW = turned ? copy.destination.h : copy.destination.w;
            float shownH = turned ? copy.destination.w : copy.destination.h;
            float centreX = copy.destination.x + copy.destination.w * 0.5f;
            float centreY = copy.destination.y + copy.destination.h * 0.5f;
            SDL_Rect at{int(std::lround(centreX - shownW * 0.5f)), int(std::lround(centreY - shownH * 0.5f)),
                        int(std::lround(shownW)), int(std::lround(shownH))};
            if (at.w <= 0 || at.h <= 0) return;
            if (at.w != region.w || at.h != region.h || turned || copy.flip != SDL_FLIP_NONE) {
                if (SDL_Texture* stretched = stretchedCopy(texture, t, region, at.w, at.h, turned, copy.flip)) {
                    SDL_SetTextureColorMod(stretched, tint.r, tint.g, tint.b);
                    SDL_SetTextureAlphaMod(stretched, tint.a);
                    SDL_RenderCopy(sdl_, stretched, nullptr, &at);
                    ++drawCount_;
                    return;
                }
            } else {
                // Shown at its own size: copied to whole pixels, never stretched by a fraction. A
                // region with no see-through texel, untinted, is copied without blending (the same
                // pixels, several times faster).
                SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(t, tint.a);
                bool plain =
                    tint == Color4B(255, 255, 255, 255) && isOpaque(texture->getUniqueId(), t, region);
                if (plain) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                SDL_RenderCopy(sdl_, t, &region, &at);
                if (plain) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                ++drawCount_;
                return;
            }
        }
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_RenderCopyExF(sdl_, t, &region, &copy.destination, copy.angle, nullptr, copy.flip);
        ++drawCount_;
        return;
    }

    if (software_ && ownTurnedQuads_) {
        SDL_Rect region{int(std::lround(source.getMinX())), int(std::lround(source.getMinY())),
                        int(std::lround(source.size.width)), int(std::lround(source.size.height))};
        if (drawTransformed(texture->getUniqueId(), t, region, texTopLeft, texTopRight, texBottomLeft,
                            tint)) {
            ++drawCount_;
            return;
        }
    }

    float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
    float v0 = source.getMinY() / th, v1 = source.getMaxY() / th;  // v0 is the top edge
    // Texture coordinates of bottom-left, bottom-right, top-left, top-right.
    SDL_FPoint uv[4];
    if (rotated) {
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v0};
        uv[3] = {u1, v1};
    } else {
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u0, v0};
        uv[3] = {u1, v0};
    }
    SDL_Vertex v[4];
    SDL_Color color = toSdl(tint);
    for (int i = 0; i < 4; ++i) {
        v[i].position = {p[i].x, p[i].y};
        v[i].color = color;
        v[i].tex_coord = uv[i];
    }
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(sdl_, t, v, 4, kQuadIndices, 6);
    ++drawCount_;
}

void SdlRenderer::drawSolidQuad(const Vec2 corners[4], const Color4B& color) {
    if (!sdl_ || color.a == 0) return;
    if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = viewport_.toPixels(corners[i]);
    if (!reachesClip(p, 4)) return;
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {p[i].x, p[i].y};
        v[i].color = toSdl(color);
        v[i].tex_coord = {0, 0};
    }
    SDL_RenderGeometry(sdl_, nullptr, v, 4, kQuadIndices, 6);
    ++drawCount_;
}

void SdlRenderer::drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) {
    if (!sdl_ || color.a == 0) return;
    if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return;
    Vec2 a = viewport_.toPixels(from);
    Vec2 b = viewport_.toPixels(to);
    Vec2 d = b - a;
    float length = d.length();
    if (length <= 0.0f) return;
    // At least one pixel wide so thin lines never vanish when the canvas is scaled down.
    float half = std::max(widthPoints * viewport_.scale, 1.0f) * 0.5f;
    Vec2 n = Vec2(-d.y, d.x) * (half / length);
    Vec2 quad[4] = {a - n, b - n, a + n, b + n};
    if (!reachesClip(quad, 4)) return;
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {quad[i].x, quad[i].y};
        v[i].color = toSdl(color);
        v[i].tex_coord = {0, 0};
    }
    SDL_RenderGeometry(sdl_, nullptr, v, 4, kQuadIndices, 6);
    ++drawCount_;
}

SdlRenderer::PixelClip SdlRenderer::toPixelRect(const Rect& worldRect) const {
    Vec2 topLeft = viewport_.toPixels(Vec2(worldRect.getMinX(), worldRect.getMaxY()));
    Vec2 bottomRight = viewport_.toPixels(Vec2(worldRect.getMaxX(), worldRect.getMinY()));
    int x0 = int(std::lround(topLeft.x)), y0 = int(std::lround(topLeft.y));
    int x1 = int(std::lround(bottomRight.x)), y1 = int(std::lround(bottomRight.y));
    return PixelClip{x0, y0, x1 - x0, y1 - y0};
}

bool SdlRenderer::reachesClip(const Vec2* points, int count) const {
    if (clips_.empty()) return true;
    Rect box = boundsOf(points, count);
    // A pixel of slack: smooth filtering reaches the pixel beside an edge.
    const PixelClip& c = clips_.back();
    return box.getMaxX() + 1.0f >= float(c.x) && box.getMinX() - 1.0f <= float(c.x + c.w) &&
           box.getMaxY() + 1.0f >= float(c.y) && box.getMinY() - 1.0f <= float(c.y + c.h);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    PixelClip whole = toPixelRect(worldRect);
    int x0 = whole.x, y0 = whole.y, x1 = whole.x + whole.w, y1 = whole.y + whole.h;
    if (!clips_.empty()) {
        const PixelClip& outer = clips_.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    clips_.push_back(PixelClip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        fw::log("SdlRenderer: popClip without a matching pushClip ignored");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (!sdl_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const PixelClip& c = clips_.back();
    // An empty clip is handled by skipping the draws; SDL is only given non-empty rectangles.
    if (c.w <= 0 || c.h <= 0) return;
    SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(sdl_, &r);
}

}  // namespace fw
