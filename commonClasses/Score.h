// The score of the game being played, its statistics, the coin balance, and the rules that turn a
// removal into points, a level into a target and a bonus, and a score into the right to a bomb.
#pragma once

#include "core/Node.h"

#include <cstdint>

namespace fw {
class LabelBMFont;
class Sprite;
}  // namespace fw

// A level table row: the total score that ends the level and the seconds its successor brings.
struct ScoreLevelGoal {
    int64_t target;
    int32_t bonusSec;
};

extern const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_CLICK[3];
extern const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_RIPPLES[3];
extern const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_CLASSIC[3];
extern const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_LINE[3];
extern const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_JUMPLE[1];

// Process-wide; never added to a scene.
class Score : public fw::Node {
public:
    // Stored-settings key of the coin balance.
    static constexpr const char* COINS_KEY = "coins";
    // The balance of a player who has none stored yet.
    static constexpr int32_t NEW_PLAYER_COINS = 2000;

    // The singleton, created on first use (the coin balance is read from the store then).
    static Score* sharedScore();

    // Start of a game: every per-game figure back to zero, level 1, mode 0. Coins and the help flag
    // are kept.
    void initScores();

    virtual int32_t getHcombo() const;
    virtual void setHcombo(int32_t combo);
    virtual int32_t getTeliminated() const;
    virtual void setTeliminated(int32_t tiles);
    virtual int32_t getTbomb() const;
    virtual void setTbomb(int32_t bombs);
    virtual int32_t getThot() const;
    virtual void setThot(int32_t times);
    virtual bool getIsBomb() const;
    virtual void setIsBomb(bool isBomb);
    virtual bool getIsHot() const;
    virtual void setIsHot(bool isHot);
    virtual int32_t getLevel() const;
    virtual void setLevel(int32_t level);
    virtual long long getScores() const;
    virtual void setScores(long long scores);
    // The coin balance. Setting it stores it at once, so no change of coins can be lost.
    virtual int32_t getCoin() const;
    virtual void setCoin(int32_t coins);
    virtual int32_t getModeType() const;
    virtual void setModeType(int32_t mode);
    virtual int32_t getComboCount() const;
    virtual void setComboCount(int32_t combo);
    virtual int32_t getEliminateAmount() const;
    virtual void setEliminateAmount(int32_t tiles);
    virtual bool getIskillall() const;
    virtual void setIskillall(bool killAll);
    virtual bool getToShowHelpIngame() const;
    virtual void setToShowHelpIngame(bool show);
    virtual int32_t getGroups4z() const;
    virtual void setGroups4z(int32_t groups);
    virtual int32_t getGroups5z() const;
    virtual void setGroups5z(int32_t groups);
    virtual int32_t getGroups6z() const;
    virtual void setGroups6z(int32_t groups);

    // Base points of a removal of n tiles: 100 a tile for the kill-all tool, 4800 for a bomb blast,
    // n × (20n + 20) otherwise.
    int32_t getSNAdd(int32_t n) const;
    // Points awarded for the removal being scored: the base points times the combo (up to 99, not
    // for kill-all), times the hot-mode factor (up to 9) while hot.
    int32_t getSAdd() const;
    // The base points of the removal being scored as a label in the score font (auto-released), and
    // its count in the statistics: tiles removed and the highest combo. Call once per removal.
    fw::LabelBMFont* getShowN();
    // The multiplier badge (auto-released): "x" and the hot-mode factor on the hot-mode icon, or the
    // combo count (up to 99) on the combo icon.
    fw::Sprite* getShowEOH(bool hot);
    // Total score that ends `level`; beyond the mode's table the targets continue as a Fibonacci
    // sequence. 64-bit: the continuation outgrows 32 bits after some twenty levels.
    long long getSLTop(int32_t level) const;
    // The n-th target beyond the table (n from 1).
    long long getSLTopFibonacci(int32_t n) const;
    // Seconds of bonus time for having reached the current level (0 at level 1).
    int32_t getAddTimeForNewLevel() const;
    // Score needed for the n-th bomb of a game (0 for n ≤ 0).
    long long scoreNeedBomb(int32_t n) const;
    // The increment of the n-th bomb threshold.
    long long scoreNeedBombFib(int32_t n) const;
    // Stores the coin balance under "coins" and flushes the store.
    void saveCoinsToLocal();
    // Reads the coin balance from the store again (2000 when none is stored).
    void loadCoinsFromLocal();

private:
    Score();
    ~Score() override;
    // The level table of the current mode and its row count.
    const ScoreLevelGoal* levelTable(int32_t* count) const;

    int32_t hcombo_ = 0;
    int32_t teliminated_ = 0;
    int32_t tbomb_ = 0;
    int32_t thot_ = 0;
    bool isBomb_ = false;
    bool isHot_ = false;
    int32_t level_ = 1;
    long long scores_ = 0;
    int32_t coin_ = NEW_PLAYER_COINS;
    int32_t modeType_ = 0;
    int32_t comboCount_ = 0;
    int32_t eliminateAmount_ = 0;
    bool iskillall_ = false;
    bool toShowHelpIngame_ = false;
    int32_t groups4z_ = 0;
    int32_t groups5z_ = 0;
    int32_t groups6z_ = 0;
};
