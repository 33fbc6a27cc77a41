/*
 * Fills a name-to-frame map from atlas property lists and answers lookups from it. load finds the
 * atlas and its texture, then addSpriteFramesWithDictionary checks each frame and registers the
 * good ones through addSpriteFrame. frames_ owns the frames; framesByFile_ remembers which name
 * and frame came from which source, both to skip a second load and to undo one. Its frame pointers
 * hold no reference and may outlive their frames, so they are only compared, never dereferenced.
 */
#include "sprites/SpriteFrameCache.h"

#include <cmath>

#include "core/Log.h"
#include "platform/Plist.h"
#include "platform/Value.h"
#include "sprites/TextureCache.h"

namespace fw {

namespace {

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}" (braces and blanks ignored). False unless exactly
// `count` finite numbers are there.
bool parseNumbers(const std::string& text, float* out, int count) {
    // For a count of 4, "{{2,4},{30,20}}" gives 2, 4, 30, 20. A fifth number fails before it is
    // written, which keeps out within bounds; too few fail at the end with out partly filled, so
    // the readers below parse into local arrays.
    int found = 0;
    size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        if (ch == '{' || ch == '}' || ch == ',' || ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
            ++i;
            continue;
        }
        if (found == count) return false;
        size_t end = i;
        while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ' ') ++end;
        double v = 0;
        if (!parseDouble(text.substr(i, end - i), v) || !std::isfinite(v)) return false;
        out[found++] = static_cast<float>(v);
        i = end;
    }
    return found == count;
}

bool readRect(const Value& frame, const char* key, Rect& out) {
    float n[4];
    const Value* v = frame.find(key);
    // Negative sizes are refused here; a negative origin passes and is caught later by the texture
    // bounds test.
    if (v == nullptr || !v->isString() || !parseNumbers(v->asString(), n, 4) || n[2] < 0 || n[3] < 0) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(const Value& frame, const char* key, float& a, float& b) {
    float n[2];
    const Value* v = frame.find(key);
    if (v == nullptr || !v->isString() || !parseNumbers(v->asString(), n, 2)) return false;
    a = n[0];
    b = n[1];
    return true;
}

// Keeps the final slash, so "ui/menu.plist" gives "ui/" and a file name can be appended; a bare
// name gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withExtension(const std::string& path, const std::string& extension) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "a.b/menu" becomes "a.b/menu.png", not
    // "a.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
    return path.substr(0, dot) + extension;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Allocated on first use and never deleted, so it outlasts other static objects at exit.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { load(plist, nullptr, std::string()); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    load(plist, nullptr, textureFile);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (texture == nullptr) {
        fw::log("SpriteFrameCache: no texture given for \"%s\"", plist.c_str());
        return;
    }
    load(plist, texture, std::string());
}

void SpriteFrameCache::load(const std::string& plist, Texture2D* texture, const std::string& textureFile) {
    // Keyed by the plist name alone, so asking again with another texture changes nothing until
    // the file is forgotten. An unreadable atlas or missing texture leaves no entry, so a later
    // call tries again.
    if (framesByFile_.count(plist)) return;
    Value atlas = readPlistFile(plist);
    if (!atlas.isMap()) {
        fw::log("SpriteFrameCache: \"%s\" is not an atlas dictionary; no frames loaded", plist.c_str());
        return;
    }
    if (texture == nullptr) {
        // A name from the caller is used as given; one from the metadata is taken relative to the
        // plist. For "ui/menu.plist" naming "menu0.png" this gives "ui/menu0.png", and with no
        // name "ui/menu.png".
        std::string file = textureFile;
        if (file.empty()) {
            const Value& metadata = atlas["metadata"];
            std::string named = metadata["textureFileName"].asString();
            if (named.empty()) named = metadata["realTextureFileName"].asString();
            file = named.empty() ? withExtension(plist, ".png") : directoryOf(plist) + named;
        }
        texture = TextureCache::getInstance()->addImage(file);
        if (texture == nullptr) {
            fw::log("SpriteFrameCache: texture \"%s\" of \"%s\" missing; no frames loaded", file.c_str(),
                    plist.c_str());
            return;
        }
    }
    addSpriteFramesWithDictionary(atlas, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const Value& atlas, Texture2D* texture,
                                                     const std::string& sourceName) {
    const Value& frames = atlas["frames"];
    if (!frames.isMap()) {
        fw::log("SpriteFrameCache: \"%s\" has no \"frames\" dictionary", sourceName.c_str());
        return;
    }
    int64_t format = atlas["metadata"]["format"].asInt64();
    // The number only decides whether this is logged: the fields of each frame choose the layout
    // below. An absent format is accepted silently.
    if (atlas["metadata"].find("format") != nullptr && (format < 1 || format > 3)) {
        fw::log("SpriteFrameCache: \"%s\" has atlas format %lld; reading it as format 2", sourceName.c_str(),
                static_cast<long long>(format));
    }
    // Creates the entry even if every frame is then skipped, so load counts the file as read. The
    // reference stays good in the loop because addSpriteFrame touches only the other containers.
    auto& registered = framesByFile_[sourceName];
    for (const auto& entry : frames.asValueMap()) {
        const std::string& name = entry.first;
        const Value& f = entry.second;
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        bool ok;
        std::vector<std::string> aliases;
        if (f.find("textureRect") != nullptr) {
            // Format 3 names its fields after the sprite.
            ok = readRect(f, "textureRect", rect) && readPair(f, "spriteOffset", offset.x, offset.y) &&
                 readPair(f, "spriteSourceSize", original.width, original.height);
            rotated = f["textureRotated"].asBool();
            for (const Value& alias : f["aliases"].asValueVector()) {
                if (alias.isString() && !alias.asString().empty()) aliases.push_back(alias.asString());
            }
        } else {
            ok = readRect(f, "frame", rect);
            // Offset and sourceSize may be left out, which means an untrimmed picture; when
            // present they must parse.
            if (ok && f.find("offset") != nullptr) ok = readPair(f, "offset", offset.x, offset.y);
            if (ok && f.find("sourceSize") != nullptr) {
                ok = readPair(f, "sourceSize", original.width, original.height);
            } else {
                original = rect.size;
            }
            rotated = f["rotated"].asBool();
        }
        // The untrimmed box and the trim offset stay within picture sizes; anything beyond is a
        // damaged file, and would only move the sprite off any screen.
        constexpr float kLimit = float(kMaxImageSide) * 2.0f;
        if (ok && (original.width < 0 || original.height < 0 || original.width > kLimit ||
                   original.height > kLimit || std::fabs(offset.x) > kLimit || std::fabs(offset.y) > kLimit)) {
            fw::log("SpriteFrameCache: frame \"%s\" of \"%s\" has an untrimmed size or offset out of range; skipped",
                    name.c_str(), sourceName.c_str());
            continue;
        }
        // A rotated frame at (10,20) with upright size 60x30 covers 30x60 pixels, reaching x 40
        // and y 80, so it fits a 64x80 texture where the same frame unrotated would not.
        Rect inTexture = rotated ? Rect(rect.origin, Size(rect.size.height, rect.size.width)) : rect;
        if (ok && (inTexture.getMinX() < 0 || inTexture.getMinY() < 0 ||
                   inTexture.getMaxX() > float(texture->getPixelsWide()) ||
                   inTexture.getMaxY() > float(texture->getPixelsHigh()))) {
            fw::log("SpriteFrameCache: frame \"%s\" of \"%s\" lies outside its %dx%d texture; skipped", name.c_str(),
                    sourceName.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        if (!ok) {
            fw::log("SpriteFrameCache: frame \"%s\" of \"%s\" has missing or malformed fields; skipped", name.c_str(),
                    sourceName.c_str());
            continue;
        }
        // Aliases share this one frame object. Its own name is set first because addSpriteFrame
        // names a frame only when it has none.
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        frame->setName(name);
        addSpriteFrame(frame, name);
        registered.emplace_back(name, frame);
        for (const std::string& alias : aliases) {
            addSpriteFrame(frame, alias);
            registered.emplace_back(alias, frame);
        }
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr || name.empty()) {
        fw::log("SpriteFrameCache: addSpriteFrame needs a frame and a name (name \"%s\")", name.c_str());
        return;
    }
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = frame;
    // Lets the name be logged again if it is missed after a later removal.
    reportedMissing_.erase(name);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    if (reportedMissing_.insert(name).second) {
        fw::log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    }
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    framesByFile_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means this map entry is the sole holder. erase returns the next entry,
        // which keeps the walk valid.
        it = it->second->getReferenceCount() == 1 ? frames_.erase(it) : std::next(it);
    }
    // A file whose frames are all gone may be loaded again.
    for (auto it = framesByFile_.begin(); it != framesByFile_.end();) {
        bool any = false;
        for (const auto& entry : it->second) {
            auto frame = frames_.find(entry.first);
            // A name that now leads to another source's frame does not count, as the pointers
            // differ.
            any = any || (frame != frames_.end() && frame->second.get() == entry.second);
        }
        it = any ? std::next(it) : framesByFile_.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) { forgetFile(plist); }

void SpriteFrameCache::forgetFile(const std::string& plist) {
    auto it = framesByFile_.find(plist);
    if (it == framesByFile_.end()) return;
    for (const auto& entry : it->second) {
        auto frame = frames_.find(entry.first);
        if (frame != frames_.end() && frame->second.get() == entry.second) frames_.erase(frame);
    }
    framesByFile_.erase(it);
}

// Leaves framesByFile_ alone, so load still treats the file that brought the frame as loaded.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

std::vector<std::string> SpriteFrameCache::getSpriteFrameNames() const {
    std::vector<std::string> names;
    names.reserve(frames_.size());
    // The map walks its keys in order, so no sort is needed; aliases appear as names of their own.
    for (const auto& entry : frames_) names.push_back(entry.first);
    return names;
}

}  // namespace fw
