// One creature (or the bomb) in one cell of the board, and the class-wide supply that decides which
// kinds are in play.
#pragma once

#include "core/Node.h"
#include "core/RefPtr.h"

#include <string>
#include <vector>

namespace fw {
class Action;
class Sprite;
}  // namespace fw

class Swap;

class MyTile : public fw::Node {
public:
    // swimTime of a tile that has never swum.
    static constexpr float INVALID_SWIM_TIME = -1.0f;
    // Tag of the endless swim action on the cell sprite.
    static constexpr int SWIM_ACTION_TAG = 0x5317;

    // Tile states (`state`, `baState`).
    static constexpr int STATE_IDLE = 0;     // free to be touched, grouped, moved and to fall
    static constexpr int STATE_MARKED = 1;   // selected, or in a pending removal group
    static constexpr int STATE_DYING = 2;    // in the group now being removed
    static constexpr int STATE_FALLING = 3;  // just moved down or made by a refill
    static constexpr int STATE_MOVING = 4;   // in an exchange, jump or failed-exchange animation

    // Colour id of the bomb; the creatures are 1–13.
    static constexpr int BOMB_COLOR = 0;

    // Factories; each returns an auto-released tile.
    // A tile with no kind (name empty, colour −1).
    static MyTile* create();
    // A random kind in play, the bomb included.
    static MyTile* tile();
    // A random kind in play other than the bomb.
    static MyTile* tileWithoutBomb();
    // A tile of kind `name`.
    static MyTile* tileWithName(const std::string& name);

    // Colour id of a kind name: "bomb" 0, "fish" 1 … "shrimp" 13; −1 for any other text.
    static int getColor(const std::string& name);
    // Number of frames of the kind's swim animation (0 for an unknown kind).
    static int swimFrameCount(const std::string& name);
    // True when cells a and b (0–63) are orthogonal neighbours on the 8 × 8 board.
    static bool isLink(int a, int b);

    // The supply of kinds. Created empty at start-up.
    static void allocSpaces();
    // Resets the supply for a new board: only the bomb in play, the thirteen creatures in the pool.
    static void loadTiles();
    // Moves one random kind from the pool into play (nothing when the pool is empty).
    static void addTileToShow();
    // Draws the next kind to come out of the pool and returns it (the preview of the next level).
    static const std::string& getNextToShow();
    // Puts the drawn kind into play.
    static void addOneTileToShow();
    // Takes one random creature out of play, back to the pool, and puts the drawn kind in its place;
    // the bomb stays first and the number in play stays the same. The arguments are not used.
    static void replaceTileToShow(Swap* swap, const fw::RefPtr<fw::Sprite>* sprites, int n);
    // The kinds in play, "bomb" first.
    static const std::vector<std::string>& getTilesTotleShow();
    // The kinds not in play.
    static const std::vector<std::string>& getTilesNotShown();
    static int getShownCount();
    static int getNotShownCount();
    // The kind drawn by the last getNextToShow, empty before the first draw of a board.
    static const std::string& peekNextToShow();

    // Turns the tile in `cell` of `swap` into a new tile of `kind` and shows it on the cell's sprite
    // (`sprites` is the scene's table of 64 cell sprites; null skips the picture).
    static void changeTileType(Swap* swap, const fw::RefPtr<fw::Sprite>* sprites, int cell, const std::string& kind);

    // Seconds of rest between two swims; INVALID_SWIM_TIME when the tile has never swum.
    virtual float getSwimTime() const;
    virtual void setSwimTime(float seconds);
    // The cell sprite the swim runs on (any node that can run the frame animation); retained.
    virtual fw::Node* getSprite() const;
    virtual void setSprite(fw::Node* sprite);
    // The shaking action given to the tile while its group shakes; retained.
    virtual fw::Action* getAction() const;
    virtual void setAction(fw::Action* action);
    // The kind name (also the node's name, so scene dumps show it).
    virtual const std::string& getName() const;
    virtual void setName(const std::string& name);
    virtual int getState() const;
    virtual void setState(int state);
    // The state a move animation returns the tile to.
    virtual int getBaState() const;
    virtual void setBaState(int state);
    // Colour id of the kind. (The node's tint colour stays reachable as fw::Node::getColor; a tile
    // draws nothing, so it is never used.)
    virtual int getColor() const;
    virtual void setColor(int color);
    using fw::Node::setColor;

    // True when both tiles are of the same kind.
    bool isSameColor(const MyTile* other) const;

    // Starts the endless swim on `sprite` (see swimming()).
    void scheduleSwimming();
    // Swimming ends only when the sprite's actions are stopped; kept for callers that stop all tiles.
    void stopSwimming();
    // Builds the swim animation of the kind and runs it forever on the sprite, with `swimTime` of
    // rest after each round. When the swim frames are not loaded the tile leaves its parent instead.
    void swimming();
    // The swim action while it still runs on the sprite; null once anything stopped it (a fall stops
    // all actions of the sprite) — the tile then forgets it.
    fw::Action* getSwimAction();
    // Stops the swim action if it still runs on the sprite, and forgets it.
    void stopSwimAction();

    ~MyTile() override;

protected:
    MyTile();

private:
    static MyTile* createWithKind(const std::string& name);
    // Picks a random entry of the kinds in play from index `first` on; empty when there is none.
    static const std::string* randomKindInPlay(int first);

    float swimTime_ = INVALID_SWIM_TIME;
    fw::RefPtr<fw::Node> sprite_;
    fw::RefPtr<fw::Action> action_;
    int state_ = STATE_IDLE;
    int baState_ = STATE_IDLE;
    int color_ = -1;
    // Retained so that stopping it later can never reach a freed action; dropped as soon as the
    // sprite no longer runs it.
    fw::RefPtr<fw::Action> swimAction_;
};
