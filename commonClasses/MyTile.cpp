/*
 * Makes board tiles from a fixed table of kinds and keeps the supply that says which kinds a
 * random tile may have. The supply is shared by the whole class: loadTiles fills it for a board,
 * then kinds move from the pool into play directly or by a draw with getNextToShow that
 * addOneTileToShow or replaceTileToShow completes. A tile also runs a looping swim on the cell
 * sprite it was given, and compares its stored action with the one on that sprite, since other
 * code can stop it there.
 */
#include "MyTile.h"

#include "Swap.h"
#include "actions/Action.h"
#include "actions/CompositeActions.h"
#include "actions/IntervalActions.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrame.h"
#include "sprites/SpriteFrameCache.h"
#include "core/Log.h"
#include "core/Random.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Kind {
    const char* name;
    int color;
    int swimFrames;
};

// Colour id = index; the pool is refilled in this order (the bomb never goes to the pool).
constexpr Kind kKinds[] = {
    {"bomb", 0, 12},    {"fish", 1, 8},    {"jellyfish", 2, 12}, {"seahorse", 3, 8}, {"shell", 4, 4},
    {"starfish", 5, 8}, {"turtle", 6, 12}, {"conch", 7, 4},      {"crab", 8, 8},     {"fish1", 9, 8},
    {"fish2", 10, 8},   {"fish3", 11, 8},  {"shell1", 12, 4},    {"shrimp", 13, 8},
};
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

const Kind* findKind(const std::string& name) {
    for (const Kind& kind : kKinds) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}

// The class-wide supply: what is in play, what waits in the pool, and the kind drawn for next.
struct Supply {
    // The bomb sits at index 0, and the picks that leave it out rely on that by starting at index
    // 1.
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
    // A drawn kind has already left the pool but is not yet in play.
    std::string nextToShow;
};

Supply& supply() {
    static Supply instance;
    return instance;
}

// Uniform pick below `count` (count > 0).
int randomBelow(std::size_t count) { return static_cast<int>(fw::random32() % count); }

}  // namespace

MyTile::MyTile() = default;

MyTile::~MyTile() = default;

MyTile* MyTile::create() {
    auto* tile = new MyTile();
    tile->init();
    tile->autorelease();
    return tile;
}

MyTile* MyTile::createWithKind(const std::string& name) {
    MyTile* tile = create();
    // Name and colour id are set together so that they agree; a name outside the table gets colour
    // −1.
    tile->setName(name);
    tile->setColor(getColor(name));
    return tile;
}

// The pointer leads into the list of kinds in play, so it must be used before that list changes.
// With 4 kinds in play and `first` 1, the random part is 0–2 and the index 1–3.
const std::string* MyTile::randomKindInPlay(int first) {
    const auto& shown = supply().shown;
    if (static_cast<int>(shown.size()) <= first) return nullptr;
    return &shown[first + randomBelow(shown.size() - first)];
}

MyTile* MyTile::tile() {
    const std::string* kind = randomKindInPlay(0);
    if (!kind) {
        fw::log("MyTile::tile: no kind is in play (the supply was not loaded); making a tile without a kind.");
        return create();
    }
    return createWithKind(*kind);
}

MyTile* MyTile::tileWithoutBomb() {
    const std::string* kind = randomKindInPlay(1);
    if (!kind) {
        fw::log("MyTile::tileWithoutBomb: no creature is in play (the supply was not loaded); making a tile "
                "without a kind.");
        return create();
    }
    return createWithKind(*kind);
}

MyTile* MyTile::tileWithName(const std::string& name) {
    if (!findKind(name)) fw::log("MyTile::tileWithName: unknown kind \"%s\" (colour -1, it never groups).", name.c_str());
    return createWithKind(name);
}

int MyTile::getColor(const std::string& name) {
    const Kind* kind = findKind(name);
    return kind ? kind->color : -1;
}

int MyTile::swimFrameCount(const std::string& name) {
    const Kind* kind = findKind(name);
    return kind ? kind->swimFrames : 0;
}

bool MyTile::isLink(int a, int b) {
    if (a < 0 || a > 63 || b < 0 || b > 63) return false;
    // Row and column are compared because cell numbers alone mislead: 7 and 8 differ by one but
    // are row 0, column 7 and row 1, column 0, so they are not linked, while 7 and 15 share column
    // 7 and are. A cell is not linked to itself, as the difference is then 0.
    int rowA = a / 8, colA = a % 8, rowB = b / 8, colB = b % 8;
    if (rowA == rowB) return std::abs(colA - colB) == 1;
    if (colA == colB) return std::abs(rowA - rowB) == 1;
    return false;
}

void MyTile::allocSpaces() {
    Supply& s = supply();
    s.shown.clear();
    s.notShown.clear();
    s.nextToShow.clear();
    s.shown.reserve(kKindCount);
    s.notShown.reserve(kKindCount);
}

void MyTile::loadTiles() {
    Supply& s = supply();
    s.shown.clear();
    s.notShown.clear();
    // A preview drawn for the previous board went back to the pool with everything else; keeping it
    // would let the same kind be put in play twice.
    s.nextToShow.clear();
    // Starts at 1 because entry 0 is the bomb, which goes straight into play as the first entry.
    for (int i = 1; i < kKindCount; ++i) s.notShown.emplace_back(kKinds[i].name);
    s.shown.emplace_back(kKinds[0].name);
}

void MyTile::addTileToShow() {
    Supply& s = supply();
    if (s.notShown.empty()) return;
    int pick = randomBelow(s.notShown.size());
    s.shown.push_back(s.notShown[pick]);
    // The name was copied into play first; after the erase this index means another kind or none.
    s.notShown.erase(s.notShown.begin() + pick);
}

const std::string& MyTile::getNextToShow() {
    Supply& s = supply();
    if (s.notShown.empty()) {
        fw::log("MyTile::getNextToShow: the pool of kinds is empty; nothing new to show.");
        s.nextToShow.clear();
        return s.nextToShow;
    }
    int pick = randomBelow(s.notShown.size());
    s.nextToShow = s.notShown[pick];
    s.notShown.erase(s.notShown.begin() + pick);
    // This is a reference to the shared string, so its text changes with the next draw or
    // loadTiles.
    return s.nextToShow;
}

void MyTile::addOneTileToShow() {
    Supply& s = supply();
    if (s.nextToShow.empty()) {
        fw::log("MyTile::addOneTileToShow: no kind was drawn (getNextToShow first); nothing added.");
        return;
    }
    s.shown.push_back(s.nextToShow);
}

void MyTile::replaceTileToShow(Swap*, const fw::RefPtr<fw::Sprite>*, int) {
    Supply& s = supply();
    if (s.nextToShow.empty()) {
        fw::log("MyTile::replaceTileToShow: no kind was drawn (getNextToShow first); nothing replaced.");
        return;
    }
    if (s.shown.size() < 2) {
        fw::log("MyTile::replaceTileToShow: no creature in play to replace; adding \"%s\".", s.nextToShow.c_str());
        s.shown.push_back(s.nextToShow);
        return;
    }
    // Index 0 is left out to keep the bomb. With bomb, fish and crab in play and turtle drawn, a
    // pick of 1 sends fish to the pool and leaves bomb, crab, turtle, still three. The outgoing
    // kind joins the pool only after the draw, so it cannot be its own replacement.
    int pick = 1 + randomBelow(s.shown.size() - 1);
    s.notShown.push_back(s.shown[pick]);
    s.shown.erase(s.shown.begin() + pick);
    s.shown.push_back(s.nextToShow);
}

const std::vector<std::string>& MyTile::getTilesTotleShow() { return supply().shown; }

const std::vector<std::string>& MyTile::getTilesNotShown() { return supply().notShown; }

int MyTile::getShownCount() { return static_cast<int>(supply().shown.size()); }

int MyTile::getNotShownCount() { return static_cast<int>(supply().notShown.size()); }

const std::string& MyTile::peekNextToShow() { return supply().nextToShow; }

float MyTile::getSwimTime() const { return swimTime_; }
void MyTile::setSwimTime(float seconds) { swimTime_ = seconds; }
fw::Node* MyTile::getSprite() const { return sprite_.get(); }
void MyTile::setSprite(fw::Node* sprite) { sprite_.reset(sprite); }
fw::Action* MyTile::getAction() const { return action_.get(); }
void MyTile::setAction(fw::Action* action) { action_.reset(action); }
const std::string& MyTile::getName() const { return fw::Node::getName(); }
void MyTile::setName(const std::string& name) { fw::Node::setName(name); }
int MyTile::getState() const { return state_; }
void MyTile::setState(int state) { state_ = state; }
int MyTile::getBaState() const { return baState_; }
void MyTile::setBaState(int state) { baState_ = state; }
int MyTile::getColor() const { return color_; }
void MyTile::setColor(int color) { color_ = color; }

// Kinds are compared by name rather than by colour id, and null counts as different.
bool MyTile::isSameColor(const MyTile* other) const { return other && other->getName() == getName(); }

fw::Action* MyTile::getSwimAction() {
    // The tag finds the sprite's swim and the pointer comparison proves it is this tile's own, so
    // a swim started by another tile on the same sprite is not taken for it.
    if (swimAction_ && (!sprite_ || sprite_->getActionByTag(SWIM_ACTION_TAG) != swimAction_.get())) {
        swimAction_.reset();
    }
    return swimAction_.get();
}

void MyTile::stopSwimAction() {
    // A non-null result means sprite_ is set, so it needs no check of its own.
    if (fw::Action* running = getSwimAction()) sprite_->stopAction(running);
    swimAction_.reset();
}

void MyTile::changeTileType(Swap* swap, const fw::RefPtr<fw::Sprite>* sprites, int cell, const std::string& kind) {
    if (!swap) return;
    MyTile* old = swap->getTile(cell);
    if (!old) return;
    // The board may hold the old tile's last reference; keep it until it is fully let go.
    fw::RefPtr<MyTile> keep = old;
    if (old->getSwimTime() != INVALID_SWIM_TIME) old->stopSwimAction();
    if (old->getParent()) old->removeFromParent();
    // The new tile starts idle, without a sprite or swim time; the caller has to set those before
    // it can swim.
    swap->setTile(cell, tileWithName(kind));
    fw::Sprite* sprite = sprites ? sprites[cell] : nullptr;
    if (!sprite) return;
    sprite->removeAllChildren();
    char frameName[64];
    std::snprintf(frameName, sizeof frameName, "blocks_%s.png", kind.c_str());
    // Kind "fish" uses blocks_fish.png. If the frame is not found the sprite keeps its old
    // picture, though the tile in the board has already changed.
    if (fw::SpriteFrame* frame = fw::SpriteFrameCache::getInstance()->spriteFrameByName(frameName)) {
        sprite->setDisplayFrame(frame);
    }
}

void MyTile::scheduleSwimming() { swimming(); }

void MyTile::stopSwimming() {}

void MyTile::swimming() {
    // The swim frames come with the gameplay atlases; this one stands for all of them.
    static const char* const kProbeFrame = "shell_swam1.png";
    fw::SpriteFrameCache* cache = fw::SpriteFrameCache::getInstance();
    if (!cache->hasSpriteFrame(kProbeFrame)) {
        // Leaving the parent may drop the last reference to this tile, so none of its members may
        // be used after this.
        if (getParent()) removeFromParent();
        return;
    }
    if (!sprite_) {
        fw::log("MyTile::swimming: tile \"%s\" has no sprite to swim on.", getName().c_str());
        return;
    }
    int frameCount = swimFrameCount(getName());
    if (frameCount == 0) {
        fw::log("MyTile::swimming: kind \"%s\" has no swim frames.", getName().c_str());
        return;
    }
    std::vector<fw::SpriteFrame*> frames;
    char frameName[64];
    // Frame numbers start at 1: "shell" has 4, shell_swam1.png to shell_swam4.png. One missing
    // frame ends the method before anything is stopped, so a swim already running goes on.
    for (int i = 1; i <= frameCount; ++i) {
        if (!cache->hasSpriteFrame(kProbeFrame)) return;
        std::snprintf(frameName, sizeof frameName, "%s_swam%d.png", getName().c_str(), i);
        fw::SpriteFrame* frame = cache->spriteFrameByName(frameName);  // logs a missing frame
        if (!frame) return;
        frames.push_back(frame);
    }
    fw::Animation* animation = fw::Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    // A tile that has never been given a swim time holds −1, which becomes a rest of 0. With 3
    // seconds, "fish" swims 8 frames of 0.1 s and then rests, a round of 3.8 s.
    float restSec = swimTime_ > 0.0f ? swimTime_ : 0.0f;
    fw::RepeatForever* swim = fw::RepeatForever::create(
        fw::Sequence::create(fw::Animate::create(animation), fw::DelayTime::create(restSec)));
    swim->setTag(SWIM_ACTION_TAG);
    // The old swim must end before the new one starts, or both would change the frames of the same
    // sprite.
    stopSwimAction();
    sprite_->runAction(swim);
    swimAction_ = swim;
}
