/*
 * Shares one texture per resolved file path. addImage looks the name up in aliases_ and textures_,
 * then asks FileUtils for the full path, and creates a texture only if that path is not cached
 * either. textures_ holds the references, while aliases_ only maps names to its keys, so removing
 * a texture also removes the names that lead to it.
 */
#include "sprites/TextureCache.h"

#include "core/Log.h"
#include "platform/FileUtils.h"

namespace fw {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

std::string TextureCache::resolveKey(const std::string& key) const {
    auto alias = aliases_.find(key);
    return alias != aliases_.end() ? alias->second : key;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        fw::log("TextureCache: addImage with an empty path ignored");
        return nullptr;
    }
    if (Texture2D* cached = getTextureForKey(path)) return cached;
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) return nullptr;  // FileUtils has logged the missing file
    // Two names can lead to one file: if "hero.png" and "img/hero.png" resolve to the same full
    // path, the second becomes an alias of the first one's texture instead of a new load.
    auto existing = textures_.find(full);
    if (existing != textures_.end()) {
        aliases_[path] = full;
        return existing->second.get();
    }
    // Only the header is read now; the pixels are decoded from the file when first drawn. A stored
    // archive entry is read straight from the mapped archive, without a copy.
    FileBytes bytes = files->getFileBytes(full);
    if (bytes.empty()) {
        fw::logAt(LogLevel::Warning, "TextureCache: \"%s\" is empty or unreadable", full.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithFile(bytes.data(), bytes.size(), full);
    if (texture == nullptr) return nullptr;
    textures_[full] = texture;
    if (path != full) aliases_[path] = full;
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture == nullptr || key.empty()) {
        fw::log("TextureCache: addTexture needs a texture and a key (key \"%s\")", key.c_str());
        return;
    }
    // Lookups follow aliases first, so an alias left under this key would hide the new texture
    // behind the file it points to.
    aliases_.erase(key);
    textures_[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(resolveKey(key));
    return it != textures_.end() ? it->second.get() : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // A copy is needed: removeTexture passes a reference to the map's own key, which the erase
    // below destroys.
    std::string full = resolveKey(key);
    textures_.erase(full);
    for (auto it = aliases_.begin(); it != aliases_.end();) {
        it = it->second == full ? aliases_.erase(it) : std::next(it);
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (texture == nullptr) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            removeTextureForKey(it->first);
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    // Keys are collected first because removeTextureForKey erases from textures_, which would
    // invalidate the loop's iterator.
    std::vector<std::string> unused;
    for (auto& entry : textures_) {
        if (entry.second->getReferenceCount() == 1) unused.push_back(entry.first);
    }
    for (const std::string& key : unused) removeTextureForKey(key);
}

int TextureCache::reloadAllTextures() {
    FileUtils* files = FileUtils::getInstance();
    int reloaded = 0;
    for (auto& entry : textures_) {
        // Textures put in under a name of their own (addTexture) have no file behind them.
        if (!files->isFileExist(entry.first)) continue;
        FileBytes bytes = files->getFileBytes(entry.first);
        Image image;
        std::string error;
        if (!decodeImage(bytes.data(), bytes.size(), image, error)) {
            fw::logAt(LogLevel::Warning, "TextureCache: cannot reload \"%s\" (%s); keeping its picture",
                      entry.first.c_str(), error.c_str());
            continue;
        }
        // A file that now has another size is refused by replaceImage and not counted; the texture
        // keeps what it had.
        if (entry.second->replaceImage(std::move(image))) ++reloaded;
    }
    return reloaded;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    aliases_.clear();
}

}  // namespace fw
