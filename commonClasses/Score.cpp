/*
 * Turns the state of one running game into points, level targets, bonus time and display nodes.
 * The setters store the facts of a removal (tile count, combo, bomb, kill-all, hot mode), and the
 * point and badge methods compute from them. No method here adds an award to the running total; it
 * changes through setScores and initScores. The mode type picks both the level table and its
 * continuation, so set it after initScores, which puts it back to 0.
 */
#include "Score.h"

#include "DefinePictureName.h"
#include "core/Log.h"
#include "sprites/Sprite.h"
#include "store/UserDefault.h"
#include "text/LabelBMFont.h"

#include <algorithm>
#include <cstdio>
#include <limits>

const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_CLICK[3] = {{5000, 5}, {10000, 5}, {20000, 5}};
const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_RIPPLES[3] = {{5000, 5}, {10000, 5}, {20000, 5}};
const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_CLASSIC[3] = {{2500, 5}, {5000, 5}, {10000, 5}};
const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_LINE[3] = {{5000, 5}, {10000, 5}, {20000, 5}};
const ScoreLevelGoal PREDEFINED_LEVEL_GOALS_JUMPLE[1] = {{2500, 5}};

namespace {

constexpr long long kMaxScore = std::numeric_limits<long long>::max();

// a + b for non-negative values, held at the largest value instead of overflowing.
long long saturatingAdd(long long a, long long b) { return a > kMaxScore - b ? kMaxScore : a + b; }

int32_t clampToInt32(long long value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The first two targets beyond each mode's table.
struct FibonacciStart {
    long long first, second;
};
constexpr FibonacciStart kFibonacciStarts[5] = {
    {50000, 100000}, {50000, 100000}, {25000, 50000}, {50000, 100000}, {5000, 10000}};

}  // namespace

Score::Score() = default;

Score::~Score() = default;

Score* Score::sharedScore() {
    // Created once and never destroyed: every screen reads it, up to the last frame.
    static Score* instance = [] {
        // The first call reads the settings store, and writes it for a new player, so the store
        // must be usable before the score is first asked for.
        auto* score = new Score();
        score->init();
        score->loadCoinsFromLocal();
        return score;
    }();
    return instance;
}

void Score::loadCoinsFromLocal() {
    int64_t stored = fw::UserDefault::getInstance()->getIntegerForKey(COINS_KEY, -1);
    // -1 stands for nothing stored, so it is tested before the range check, which would turn it
    // into a balance of 0. The starting balance is written back at once, so the next load finds
    // it.
    if (stored == -1) {
        coin_ = NEW_PLAYER_COINS;
        saveCoinsToLocal();
        return;
    }
    // Checked in 64 bits before narrowing: 3000000000 becomes 2147483647 rather than a wrapped
    // value.
    if (stored < 0 || stored > std::numeric_limits<int32_t>::max()) {
        int32_t repaired = stored < 0 ? 0 : std::numeric_limits<int32_t>::max();
        fw::log("Score: stored coin balance %lld is out of range; using %d.", static_cast<long long>(stored),
                repaired);
        coin_ = repaired;
        saveCoinsToLocal();
        return;
    }
    coin_ = static_cast<int32_t>(stored);
}

void Score::saveCoinsToLocal() {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setIntegerForKey(COINS_KEY, coin_);
    store->flush();
}

void Score::initScores() {
    hcombo_ = 0;
    teliminated_ = 0;
    tbomb_ = 0;
    thot_ = 0;
    isBomb_ = false;
    isHot_ = false;
    comboCount_ = 0;
    eliminateAmount_ = 0;
    scores_ = 0;
    iskillall_ = false;
    groups4z_ = 0;
    groups5z_ = 0;
    groups6z_ = 0;
    level_ = 1;
    modeType_ = 0;
}

int32_t Score::getHcombo() const { return hcombo_; }
void Score::setHcombo(int32_t combo) { hcombo_ = combo; }
int32_t Score::getTeliminated() const { return teliminated_; }
void Score::setTeliminated(int32_t tiles) { teliminated_ = tiles; }
int32_t Score::getTbomb() const { return tbomb_; }
void Score::setTbomb(int32_t bombs) { tbomb_ = bombs; }
int32_t Score::getThot() const { return thot_; }
void Score::setThot(int32_t times) { thot_ = times; }
bool Score::getIsBomb() const { return isBomb_; }
void Score::setIsBomb(bool isBomb) { isBomb_ = isBomb; }
bool Score::getIsHot() const { return isHot_; }
void Score::setIsHot(bool isHot) { isHot_ = isHot; }
int32_t Score::getLevel() const { return level_; }
void Score::setLevel(int32_t level) { level_ = level; }
long long Score::getScores() const { return scores_; }
void Score::setScores(long long scores) { scores_ = scores; }
int32_t Score::getCoin() const { return coin_; }

void Score::setCoin(int32_t coins) {
    if (coins < 0) {
        fw::log("Score::setCoin: a balance of %d coins is impossible; storing 0.", coins);
        coins = 0;
    }
    coin_ = coins;
    saveCoinsToLocal();
}

int32_t Score::getModeType() const { return modeType_; }

void Score::setModeType(int32_t mode) {
    if (mode < 0 || mode > 4) {
        fw::log("Score::setModeType: unknown mode type %d; using 0.", mode);
        mode = 0;
    }
    modeType_ = mode;
}

int32_t Score::getComboCount() const { return comboCount_; }
void Score::setComboCount(int32_t combo) { comboCount_ = combo; }
int32_t Score::getEliminateAmount() const { return eliminateAmount_; }
void Score::setEliminateAmount(int32_t tiles) { eliminateAmount_ = tiles; }
bool Score::getIskillall() const { return iskillall_; }
void Score::setIskillall(bool killAll) { iskillall_ = killAll; }
bool Score::getToShowHelpIngame() const { return toShowHelpIngame_; }
void Score::setToShowHelpIngame(bool show) { toShowHelpIngame_ = show; }
int32_t Score::getGroups4z() const { return groups4z_; }
void Score::setGroups4z(int32_t groups) { groups4z_ = groups; }
int32_t Score::getGroups5z() const { return groups5z_; }
void Score::setGroups5z(int32_t groups) { groups5z_ = groups; }
int32_t Score::getGroups6z() const { return groups6z_; }
void Score::setGroups6z(int32_t groups) { groups6z_ = groups; }

int32_t Score::getSNAdd(int32_t n) const {
    if (n < 0) {
        fw::log("Score::getSNAdd: %d tiles is not a removal; no points.", n);
        return 0;
    }
    long long tiles = n;
    // Kill-all is tested first, so it wins when the bomb flag is set too. The bomb's 4800 does not
    // depend on n.
    if (iskillall_) return clampToInt32(tiles * 100);
    if (isBomb_) return 4800;
    // Past about ten thousand tiles the points no longer fit; held at the largest value.
    if (tiles > 20000) return std::numeric_limits<int32_t>::max();
    // 3 tiles give 3 × 80 = 240 and 6 give 6 × 140 = 840, so one large group beats two small ones.
    return clampToInt32(tiles * (20 * tiles + 20));
}

int32_t Score::getSAdd() const {
    long long points = getSNAdd(eliminateAmount_);
    // Outside kill-all a combo of 0 makes the award 0, so the combo must be set before this is
    // called. 4 tiles at combo 3 give 400 × 3 = 1200; hot with thot_ at 1 doubles that to 2400.
    // The product is kept in 64 bits and narrowed once, at the end.
    if (!iskillall_) points *= std::clamp(comboCount_, 0, 99);
    if (isHot_) points *= std::clamp(thot_ + 1LL, 1LL, 9LL);
    return clampToInt32(points);
}

fw::LabelBMFont* Score::getShowN() {
    // A second call for the same removal would count its tiles twice, and the amount and combo
    // must already be set. The number shown leaves out the combo and hot factors.
    teliminated_ = clampToInt32(static_cast<long long>(teliminated_) + eliminateAmount_);
    hcombo_ = std::max(hcombo_, comboCount_);
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(getSNAdd(eliminateAmount_)));
    return fw::LabelBMFont::create(text, DefinePictureName::sQRNfontScore);
}

fw::Sprite* Score::getShowEOH(bool hot) {
    int value = 0;
    const char* word = nullptr;
    if (hot) {
        // Same clamp as in getSAdd, so the badge shows the factor used for the points; 1LL widens
        // the sum so that a large thot_ cannot overflow.
        value = static_cast<int>(std::clamp(thot_ + 1LL, 1LL, 9LL));
        word = "hotmode";
    } else {
        value = std::clamp(comboCount_, 0, 99);
        word = value < 10 ? "combo1" : "combo2";
    }
    char frameName[32];
    std::snprintf(frameName, sizeof frameName, "icon-%s.png", word);
    fw::Sprite* badge = fw::Sprite::createWithSpriteFrameName(frameName);
    char text[16];
    std::snprintf(text, sizeof text, "x%d", value);
    fw::LabelBMFont* label = fw::LabelBMFont::create(text, DefinePictureName::sQRNfontScore);
    const fw::Size& size = badge->getContentSize();
    label->setPosition(size.width / 2, size.height / 2 - 1);
    badge->addChild(label);
    return badge;
}

const ScoreLevelGoal* Score::levelTable(int32_t* count) const {
    switch (modeType_) {
        case 1: *count = 3; return PREDEFINED_LEVEL_GOALS_RIPPLES;
        case 2: *count = 3; return PREDEFINED_LEVEL_GOALS_CLASSIC;
        case 3: *count = 3; return PREDEFINED_LEVEL_GOALS_LINE;
        case 4: *count = 1; return PREDEFINED_LEVEL_GOALS_JUMPLE;
        default: *count = 3; return PREDEFINED_LEVEL_GOALS_CLICK;
    }
}

long long Score::getSLTop(int32_t level) const {
    if (level < 1) {
        fw::log("Score::getSLTop: level %d does not exist; using level 1.", level);
        level = 1;
    }
    int32_t count = 0;
    const ScoreLevelGoal* table = levelTable(&count);
    // In mode 0, level 3 reads the last row, 20000, and level 4 becomes n = 1 of the continuation,
    // 50000. Mode 4 has one row, so its level 2 is already past the table.
    if (level <= count) return table[level - 1].target;
    return getSLTopFibonacci(level - count);
}

long long Score::getSLTopFibonacci(int32_t n) const {
    const FibonacciStart& start = kFibonacciStarts[std::clamp(modeType_, 0, 4)];
    if (n <= 1) return start.first;
    long long previous = start.first, current = start.second;
    // The two start values are targets 1 and 2, so k begins at 3: in mode 0, n = 3 gives 150000
    // and n = 4 gives 250000.
    for (int32_t k = 3; k <= n && current < kMaxScore; ++k) {
        long long next = saturatingAdd(current, previous);
        previous = current;
        current = next;
    }
    return current;
}

int32_t Score::getAddTimeForNewLevel() const {
    if (level_ <= 1) return 0;
    int32_t count = 0;
    const ScoreLevelGoal* table = levelTable(&count);
    // The bonus sits in the row of the level just finished, so level 2 reads row 0. Past the table
    // it is a flat 10 seconds, from level 5 on when there are three rows.
    int32_t i = level_ - 2;
    return i >= count ? 10 : table[i].bonusSec;
}

long long Score::scoreNeedBomb(int32_t n) const {
    // Sums of the increments, where each later increment is the sum of the two thresholds before.
    long long beforeLast = 0, last = 0;
    for (int32_t k = 1; k <= n && last < kMaxScore; ++k) {
        // The thresholds run 30000, 80000, 190000, 460000; the third increment is 80000 + 30000 =
        // 110000.
        long long increment = k == 1 ? 30000 : k == 2 ? 50000 : saturatingAdd(last, beforeLast);
        beforeLast = last;
        last = saturatingAdd(last, increment);
    }
    return last;
}

long long Score::scoreNeedBombFib(int32_t n) const {
    if (n <= 0) return 0;
    if (n == 1) return 30000;
    if (n == 2) return 50000;
    // Must match the increments used inside scoreNeedBomb: n = 3 gives 110000, which is 190000 -
    // 80000.
    return saturatingAdd(scoreNeedBomb(n - 1), scoreNeedBomb(n - 2));
}
