// The five missions of a game (tiles removed, removals of exactly 4, of exactly 5, of 6 or more, and
// combo length), each with ten rising goals per mode and a reward per goal, and the overlay that
// lists them on the pause screen.
#pragma once

#include "core/Layer.h"
#include "core/RefPtr.h"

#include <cstdint>

namespace fw {
class Sprite;
}

// Goals and rewards, ten entries each, one table per mode type (the digit).
extern const int32_t leaA0[10], leaA1[10], leaA2[10], leaA3[10], leaA4[10];
extern const int32_t le4A0[10], le4A1[10], le4A2[10], le4A3[10], le4A4[10];
extern const int32_t le5A0[10], le5A1[10], le5A2[10], le5A3[10], le5A4[10];
extern const int32_t le6A0[10], le6A1[10], le6A2[10], le6A3[10], le6A4[10];
extern const int32_t lclA0[10], lclA1[10], lclA2[10], lclA3[10], lclA4[10];
// Score reward in per cent of the score, time reward in seconds, coin reward.
extern const int32_t scoreA0[10], scoreA1[10], scoreA2[10], scoreA3[10], scoreA4[10];
extern const int32_t timeA0[10], timeA1[10], timeA2[10], timeA3[10], timeA4[10];
extern const int32_t coinA0[10], coinA1[10], coinA2[10], coinA3[10], coinA4[10];

class Task : public fw::Layer {
public:
    // Row tags of the missions, also what the update operations return on a completion.
    static constexpr int kRowCreatures = 1;
    static constexpr int kRowGroups4 = 6;
    static constexpr int kRowGroups5 = 11;
    static constexpr int kRowGroups6 = 16;
    static constexpr int kRowCombo = 21;
    // Tag of the level-target label on the frame.
    static constexpr int kLevelTargetTag = 31;
    // Beside each row's title, at its track's right end: the count so far against the goal, "12/50";
    // tag row tag + 40 on the frame.
    static constexpr int kCountTagOffset = 40;
    // Highest stage of a mission: its last goal repeats for ever.
    static constexpr int kLastStage = 10;

    // An auto-released, empty overlay; initWith builds it.
    static Task* create();
    bool init() override;
    const char* getClassName() const override { return "Task"; }

    // Builds the overlay for mode type `mode` (0–4; others are logged and read as 0).
    bool initWith(int mode);
    // All progress 0, all stages 1, the goal and reward tables of `mode`.
    void initialDatas(int mode);
    // Refreshes every row and the level target, then makes the overlay visible.
    void show();
    // Refreshes the row with tag `tag`: its bar for `progress` towards goals[index], its goal and
    // its rewards.
    void showDataTasks(int tag, int index, const int32_t* goals, int32_t progress);

    // Store the mission's progress `v`; when the current goal is reached the excess carries over,
    // the mission moves to its next goal and the row tag is returned (0 otherwise).
    int updateEAmount(int32_t v);
    int updateE4Groups(int32_t v);
    int updateE5Groups(int32_t v);
    int updateE6Groups(int32_t v);
    int updateCLength(int32_t v);

    // The goal table of the row with tag `rowTag`, null for an unknown tag.
    const int32_t* goalsForRow(int rowTag) const;
    // The stage (1–10) of the row with tag `rowTag`, 0 for an unknown tag.
    int32_t stageForRow(int rowTag) const;

    virtual fw::Sprite* getBg() const;
    // Retains `bg` and releases the previous frame.
    virtual void setBg(fw::Sprite* bg);
    virtual int32_t getEAmount() const;
    virtual void setEAmount(int32_t v);
    virtual int32_t getE4Groups() const;
    virtual void setE4Groups(int32_t v);
    virtual int32_t getE5Groups() const;
    virtual void setE5Groups(int32_t v);
    virtual int32_t getE6Groups() const;
    virtual void setE6Groups(int32_t v);
    virtual int32_t getCLength() const;
    virtual void setCLength(int32_t v);
    virtual int32_t getLea() const;
    virtual int32_t getLe4() const;
    virtual int32_t getLe5() const;
    virtual int32_t getLe6() const;
    virtual int32_t getLcl() const;
    virtual const int32_t* getTimeA() const;
    virtual void setTimeA(const int32_t* table);
    virtual const int32_t* getCoinA() const;
    virtual void setCoinA(const int32_t* table);
    virtual const int32_t* getScoreA() const;
    virtual void setScoreA(const int32_t* table);

    Task();

protected:
    ~Task() override;

private:
    // One mission's step: progress `v` against goals[stage − 1].
    static int advance(int32_t v, const int32_t* goals, int32_t& progress, int32_t& stage, int rowTag);

    // Full width of a progress bar (the bar image's width − 20, its end cap being 20 wide).
    float barWidth = 0.0f;
    // Height of the bar image.
    float barHeight = 0.0f;
    const int32_t* leaA = nullptr;
    const int32_t* le4A = nullptr;
    const int32_t* le5A = nullptr;
    const int32_t* le6A = nullptr;
    const int32_t* lclA = nullptr;
    fw::RefPtr<fw::Sprite> bg;
    int32_t eAmount = 0;
    int32_t e4Groups = 0;
    int32_t e5Groups = 0;
    int32_t e6Groups = 0;
    int32_t cLength = 0;
    int32_t lea = 1;
    int32_t le4 = 1;
    int32_t le5 = 1;
    int32_t le6 = 1;
    int32_t lcl = 1;
    const int32_t* timeA = nullptr;
    const int32_t* coinA = nullptr;
    const int32_t* scoreA = nullptr;
};
