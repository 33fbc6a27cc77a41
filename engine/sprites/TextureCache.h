// Process-wide cache of textures by file: each picture is decoded once and shared by every sprite
// and atlas frame that shows it.
#pragma once

#include <map>
#include <string>

#include "core/RefPtr.h"
#include "sprites/Texture2D.h"

namespace fw {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of the image file `path` (PNG, or PVR.CCZ by content), found through FileUtils'
    // search paths; loaded on first use and retained by the cache. Null and a log line when the file
    // is missing or unreadable.
    Texture2D* addImage(const std::string& path);
    // Puts `texture` in the cache under `key` (retained), replacing what was there.
    void addTexture(Texture2D* texture, const std::string& key);
    // The cached texture for `key` (the name given to addImage or its full path), or null.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Drops the cache's reference; sprites that show the texture keep it alive.
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops every texture that only the cache still holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Decodes every cached texture that came from a file again from that file (a lost GL context
    // took their uploads); one that can no longer be read keeps the picture it has, with a log line.
    // Returns how many were reloaded.
    int reloadAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string resolveKey(const std::string& key) const;

    std::map<std::string, RefPtr<Texture2D>> textures_;  // by full path (or addTexture key)
    std::map<std::string, std::string> aliases_;          // name as asked → full path
};

}  // namespace fw
