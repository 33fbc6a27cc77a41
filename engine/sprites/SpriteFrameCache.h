// Process-wide registry of named sprite frames, filled from texture-atlas property lists (the
// common "frames"/"metadata" layout, formats 1, 2 and 3, with rotated and trimmed frames).
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/RefPtr.h"
#include "sprites/SpriteFrame.h"

namespace fw {

class Value;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of the atlas `plist` (found through FileUtils). Its texture is the
    // metadata's "textureFileName" beside the plist, or the plist's name with ".png". A file already
    // loaded is not read again. A missing or malformed file, or a frame with bad fields, is logged
    // and skipped; the good frames still load.
    void addSpriteFramesWithFile(const std::string& plist);
    // As above with the texture given by file name or directly.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Loads the frames of an atlas dictionary already read (`sourceName` for log lines and
    // removeSpriteFramesFromFile).
    void addSpriteFramesWithDictionary(const Value& atlas, Texture2D* texture, const std::string& sourceName);
    // Registers `frame` under `name` (retained), replacing an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The frame called `name`, or null — logged the first time each missing name is asked for.
    SpriteFrame* spriteFrameByName(const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) { return spriteFrameByName(name); }
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

    // Forgets every frame.
    void removeSpriteFrames();
    // Forgets the frames only the cache still holds.
    void removeUnusedSpriteFrames();
    // Forgets the frames that came from `plist`.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    size_t getSpriteFrameCount() const { return frames_.size(); }
    // The names of every frame held, sorted.
    std::vector<std::string> getSpriteFrameNames() const;

private:
    SpriteFrameCache() = default;
    void load(const std::string& plist, Texture2D* texture, const std::string& textureFile);
    void forgetFile(const std::string& plist);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    // plist name → the frames it registered (a later file may re-use a name; only the frame that
    // file put there is removed with it).
    std::map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> framesByFile_;
    std::set<std::string> reportedMissing_;
};

}  // namespace fw
