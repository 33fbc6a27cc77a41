// The panel over the board when the time is up: the game's statistics counted up row by row, the
// new-best badge (a new best is reported to the game service and stored), and quit, restart and
// reborn (continue the same game for 1000 coins).
#pragma once

#include "core/Layer.h"
#include "core/RefPtr.h"

#include <cstdint>

namespace fw {
class LabelBMFont;
class Menu;
class Ref;
class Sprite;
}  // namespace fw

class FireTVController;
class InGame;
class Score;

class GameOver : public fw::Layer {
public:
    // Statistic rows: tiles removed, groups of 4, of 5, of 6+, hot-mode starts, best combo, level,
    // score.
    static constexpr int kRowCount = 8;
    // Coins a revival costs.
    static constexpr int32_t kRebornCost = 1000;

    // An auto-released layer; `remote` is the TV remote's controller, null without one (not retained).
    static GameOver* create(FireTVController* remote);
    const char* getClassName() const override { return "GameOver"; }

    // Builds the panel for `score` (not retained: the process-wide score) and starts the display:
    // the first row counts 3.1 s from now.
    bool initWith(Score* score);

    virtual fw::Sprite* getBg() const;
    // Retains `bg` and releases the previous panel.
    virtual void setBg(fw::Sprite* bg);

    // Buttons: quit to the versus screen, a new game of the mode, and the paid revival.
    void goStartBtn(fw::Ref* sender);
    void restartBtn(fw::Ref* sender);
    void rebornBtn(fw::Ref* sender);

    // Starts counting the current row (or, after the last, the badge on the next frame).
    void updateLTE(float dt = 0.0f);
    // One count-up tick of the current row (every 0.032 s).
    void updateScore(float dt = 0.0f);
    // The badge grows and fades in over 1 s; the display is complete.
    void showHighScore(float dt = 0.0f);
    // Completes the display at once: every row at its value, the badge shown.
    void setData();

    // A touch anywhere completes the display.
    void onTouchesBegan(const fw::TouchSet& touches) override;

    // Inspection for the scene's users and tests.
    fw::LabelBMFont* getRowLabel(int row) const;
    fw::Sprite* getBadge() const { return badge.get(); }
    fw::Menu* getMenu() const { return menu; }
    bool isDone() const { return done; }
    // True when the badge is the new-best one.
    bool isNewHighscore() const { return newHighscore; }
    // The final value of `row` (0–7).
    long long rowValue(int row) const;

    GameOver();

protected:
    ~GameOver() override;

private:
    // The gameplay layer this panel was added to (its parent's parent), or null (logged).
    InGame* gameLayer() const;

    fw::RefPtr<fw::Sprite> bg;
    // Takes the buttons off the remote cursor (when there is one).
    void leaveCursor();
    // Steps of initWith, on the panel `bg` (W × H points).
    void addBackdrop();
    void addRowLabels(float W, float H);
    void judgeHighscore(float W, float H);
    void addButtons(float W);
    FireTVController* remoteController = nullptr;
    fw::LabelBMFont* rowLabels[kRowCount] = {};
    fw::RefPtr<fw::Sprite> badge;
    Score* score = nullptr;
    long long shownValue = 0;
    long long targetValue = 0;
    long long step = 1;
    fw::LabelBMFont* countingLabel = nullptr;
    int rowIndex = 0;
    bool done = false;
    bool newHighscore = false;
    fw::Menu* menu = nullptr;
};
