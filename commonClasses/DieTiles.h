// One pending removal group: the cells that go together, the cell that anchored them, their colour,
// how long they shake first and the timed sequence that removes them.
#pragma once

#include "core/Ref.h"
#include "core/RefPtr.h"

#include <vector>

namespace fw {
class Action;
class DelayTime;
}  // namespace fw

class DieTiles : public fw::Ref {
public:
    // The shaking time of a group nobody has timed yet, in seconds.
    static constexpr float DEFAULT_SHAKING_TIME = 2.5f;

    // An auto-released, empty group; call initWith before use.
    static DieTiles* create();

    // Anchors the group at `id`: new, colour −1, 2.5 s of shaking, an empty cell list, a fresh 2.5 s
    // delay as `wait` (retained) and no removal sequence yet.
    void initWith(int id);
    // Appends `cell` to the cell list (duplicates are not prevented).
    void addTileI(int cell);

    // True for a group that took in no other pending group.
    virtual bool getIsNew() const;
    virtual void setIsNew(bool isNew);
    // The pause before removal; its duration becomes the shaking time once the group shakes. Retained.
    virtual fw::DelayTime* getWait() const;
    virtual void setWait(fw::DelayTime* wait);
    // The removal sequence (`wait`, then the removal call); null until the group starts shaking.
    // Retained.
    virtual fw::Action* getSeq() const;
    virtual void setSeq(fw::Action* seq);
    // Colour id of the group's tiles, −1 until set.
    virtual int getColor() const;
    virtual void setColor(int color);
    // Seconds the group shakes before it is removed.
    virtual float getShakingTime() const;
    virtual void setShakingTime(float seconds);
    // The group's cells in the order they joined, the anchor first.
    virtual std::vector<int>& getTilesI();
    virtual const std::vector<int>& getTilesI() const;
    virtual void setTilesI(const std::vector<int>& cells);
    // The group's id: the cell that anchored it.
    virtual int getActionCtl() const;
    virtual void setActionCtl(int id);

    // Seconds the removal sequence has run so far; 0 when the group has no sequence yet (a group
    // still waiting for its slide or jump has not started its clock).
    float getSeqElapsed() const;
    // Stops the removal sequence on whatever it runs on; nothing happens when there is none or it
    // no longer runs.
    void stopSeq();

protected:
    DieTiles();
    ~DieTiles() override;

private:
    bool isNew_ = true;
    fw::RefPtr<fw::DelayTime> wait_;
    fw::RefPtr<fw::Action> seq_;
    int color_ = -1;
    float shakingTime_ = DEFAULT_SHAKING_TIME;
    std::vector<int> tilesI_;
    int actionCtl_ = -1;
};
