// The versus screen's comparison and climb: the local player against the opponent, the tips, the
// climb after a new best score, and the wait for the host's leaderboard.
#include "StartGameSupport.h"

using namespace startgame;

namespace {

// Polls of the host's retrieve state: every 0.5 s, 21 in all; the 21st gives up.
constexpr float kPollIntervalSec = 0.5f;
// This one number is both the repeat count given to schedule and the value pollCount is tested
// against, so the two uses must stay equal. pollCount starts at 0 and therefore reads 20 on the
// 21st call, about 10.5 s after the bar appears.
constexpr int kLastPoll = 20;
// Tag of the loading bar's repeating animation.
constexpr int kLoadingAnimationTag = 7;

// A type outside 1 to 7 gives an empty string, so tishitype would show a panel without words.
std::string tipText(int type) {
    // Literal keys, one per tip, so the pack check can see every text the screen asks for.
    switch (type) {
        case 1:
            return QRNLocalizedString::getStringByKey("VS_VS_KEEPWORLDNO1");
        case 2:
            return QRNLocalizedString::getStringByKey("VS_VS_CLIMBTOTHETOP");
        case 3:
            return QRNLocalizedString::getStringByKey("VS_VS_BEATPLAYER");
        case 4:
            return QRNLocalizedString::getStringByKey("VS_VS_NOWINBUTHIGHSCORE");
        case 5:
            return QRNLocalizedString::getStringByKey("VS_VS_BECOMEWORLDNO1");
        case 6:
            return QRNLocalizedString::getStringByKey("VS_VS_RETRIEVEPLAYERFAILED");
        case 7:
            return QRNLocalizedString::getStringByKey("VS_VS_NOWINNOHIGHSCORE");
        default:
            return std::string();
    }
}

}  // namespace

// ---- the comparison, tips and the climb ----

void StartGame::youVSoppoent() {
    Players* players = Players::sharedPlayers();
    const int place = players->getLocalPRankInLocal();
    // Places count from 1 and list indexes from 0: at place 4 the player is index 3 and the
    // opponent, one place above, is index 2.
    const long long mine = players->getPlayer(place - 1).scores;
    // At place 1 the index is held at 0, so the leader is compared with their own record. The
    // scores are then equal and tip 2 appears.
    const long long theirs = players->getPlayer(std::max(place - 2, 0)).scores;
    if (mine > theirs) {
        tishitype(3);
    } else if (mine == theirs) {
        tishitype(2);
    } else {
        tishitype(4);
    }
}

// While tipPanel is set, the next touch anywhere goes to touchTip, which acts on tipType. The two
// fields must therefore change together.
void StartGame::tishitype(int type) {
    SoundManager::sharedInstance()->playEffectVSTishiShow();
    // The old tip goes before the frame check, so a missing frame leaves no tip and type 0 rather
    // than a stale one.
    if (tipPanel != nullptr) {
        tipPanel->removeFromParent();
        tipPanel = nullptr;
        tipType = 0;
    }
    const char* frame = type == 6 ? "tip_yellow.png" : "tip_blue.png";
    if (!frameExists(frame)) {
        fw::log("you will go out from VS, can't load bar:%s !", frame);
        return;
    }
    fw::Sprite* panel = frameSprite(frame);
    panel->setPosition(fw::Vec2(screenSize.width / 2.0f, screenSize.height / 2.0f));
    getContentLayer()->addChild(panel, 2);
    const fw::Size& size = panel->getContentSize();
    fw::LabelBMFont* label = fw::LabelBMFont::create(tipText(type), DefinePictureName::sQRNfont4White,
                                                     size.width * 0.84f, fw::TextAlignment::Center);
    label->setPosition(fw::Vec2(size.width * 206.0f / 412.0f, size.height * 87.0f / 214.0f));
    panel->addChild(label);
    tipPanel = panel;
    tipType = type;
}

void StartGame::touchTip() {
    // The type is copied first because the fields are reset before the switch needs it.
    const int type = tipType;
    if (tipPanel != nullptr) tipPanel->removeFromParent();
    tipPanel = nullptr;
    tipType = 0;
    Players* players = Players::sharedPlayers();
    switch (type) {
        case 2:
            // The leader asks where they stand in the world: the merge shows a leader at the bottom
            // of their window, so the request runs with the place at 9. Until it succeeds the place
            // is not theirs; it is put back when the request brings nothing.
            if (placeBeforeRequest == 0) {
                placeBeforeRequest = players->getLocalPRankInLocal();
                localIdBeforeRequest = players->getPlayer(placeBeforeRequest - 1).playerID;
            }
            players->setLocalPRankInLocal(9);
            requestLeaderboard();
            break;
        case 3:
            climbOneStep();
            break;
        case 4:
            requestLeaderboard();
            break;
        default:
            break;
    }
}

// The state is read straight after the call. If the request is running, the polls started by
// addLoadingBar finish the job; if not, no poll will come, so a borrowed place has to be put back
// here.
void StartGame::requestLeaderboard() {
    InvokingJava::retrieveScoresForMode(modeType);
    if (InvokingJava::getRetrieveDataState() == kRetrieveRunning) {
        addLoadingBar();
    } else if (placeBeforeRequest != 0) {
        fw::log("versus: the leaderboard request could not be made");
        restorePlaceAfterRequest(false);
    }
}

// Ends the borrowing of place 9 that touchTip began. Zero in placeBeforeRequest means nothing is
// borrowed, so calls after a tip 4 request do nothing.
void StartGame::restorePlaceAfterRequest(bool merged) {
    if (placeBeforeRequest == 0) return;
    Players* players = Players::sharedPlayers();
    const int realPlace = placeBeforeRequest;
    placeBeforeRequest = 0;
    if (merged) {
        // A merge that took in scores has placed the local player itself; one that brought no
        // entries left the list as it was, with the local record still at its old place.
        const int place = players->getLocalPRankInLocal();
        if (players->getPlayer(place - 1).playerID == localIdBeforeRequest) return;
        // The place no longer names the local record, so its id is searched for in the nine
        // entries. Found at index 0, for example, it gives place 1.
        for (int i = 0; i < 9; ++i) {
            if (players->getPlayer(i).playerID == localIdBeforeRequest) {
                players->setLocalPRankInLocal(i + 1);
                return;
            }
        }
        // The id is not among the nine: the place stays as the list has it.
        return;
    }
    players->setLocalPRankInLocal(realPlace);
    fw::log("versus: no leaderboard arrived; the local player is back at place %d", realPlace);
}

void StartGame::changeTheHeighScore() {
    if (!frameExists("score_change1.png") || localRow == nullptr) {
        fw::log("you will go out from VS, can't load the resources!");
        return;
    }
    fw::Sprite* effect = frameSprite("score_change1.png");
    effect->setPosition(onRow(localRow, 413.0f, 22.0f));
    localRow->addChild(effect, 1);
    // Nineteen frames of 0.1 s play for 1.9 s. Only then do the labels take the new score, and
    // updateYouLSL goes on to pick the tip.
    effect->runAction(
        fw::Sequence::create(fw::Animate::create(numberedAnimation("score_change%d.png", 1, 19, 0.1f)),
                             fw::CallFuncN::create([this](fw::Node* node) {
                                 node->removeFromParent();
                                 updateYouLSL();
                             })));
}

// Writes the stored score and level to both the row and the large portrait, then compares with the
// opponent, so the tip appears after the numbers it refers to.
void StartGame::updateYouLSL() {
    Players* players = Players::sharedPlayers();
    const _Player local = players->getPlayer(players->getLocalPRankInLocal() - 1);
    setLabel(localRow, kRowScoreTag, scoreText(local.scores));
    setLabel(localRow, kRowLevelTag, levelText(local.level));
    setLabel(localPortrait, kPortraitScoreTag, scoreText(local.scores));
    setLabel(localPortrait, kPortraitLevelTag, levelText(local.level));
    youVSoppoent();
}

void StartGame::climbOneStep() {
    Players* players = Players::sharedPlayers();
    // The first place has nobody above it, and the animation needs both rows.
    if (players->getLocalPRankInLocal() < 2 || opponentRow == nullptr || localRow == nullptr) return;
    // Set before anything moves, because handleTouchBegan refuses touches while it is true.
    // youVSoppoentContinue clears it when the rows have changed places.
    climbing = true;
    // The list changes first; the steps below read the new place from it. Climbing from 5 to 4,
    // the local row gets 4 and the beaten row 5.
    players->localPlayerUpOne();
    youUPAndOppDown();
    VSMove();
}

void StartGame::youUPAndOppDown() {
    // Runs after the knock-out effect, or at once without the art. It reads the place when it
    // runs, and by then localPlayerUpOne has already raised it.
    auto exchangeRows = [this] {
        const int place = Players::sharedPlayers()->getLocalPRankInLocal();
        fw::Sprite* beaten = opponentRow;
        beaten->setDisplayFrameWithName("bar_gray.png");
        setLabel(beaten, kRowPlaceTag, format("%d", place + 1));
        setLabel(localRow, kRowPlaceTag, format("%d", place));
        // Rows are found by their place.
        beaten->setTag(place + 1);
        localRow->setTag(place);
        // Both positions are taken before either row starts to move, as each row needs the other's
        // starting point.
        const fw::Vec2 up = beaten->getPosition();
        const fw::Vec2 down = localRow->getPosition();
        localRow->runAction(fw::MoveTo::create(0.1f, up));
        // Both moves last 0.1 s, and only this one carries the follow-up, so the climb is finished
        // once.
        beaten->runAction(fw::Sequence::create(fw::MoveTo::create(0.1f, down),
                                               fw::CallFunc::create([this] { youVSoppoentContinue(); })));
    };
    if (!frameExists("score_change1.png") || !frameExists("gray_effect0.png")) {
        // Without the knock-out art the rows still change places, so the list stays true.
        fw::log("you will go out from VS, can't load the resources!");
        exchangeRows();
        return;
    }
    fw::Sprite* effect = frameSprite("gray_effect0.png");
    effect->setPosition(opponentRow->getPosition());
    // The effect is a child of the list container, so it stays on the opponent's row if the list
    // scrolls.
    listContainer->addChild(effect, 1);
    // Frames 0 to 17 at 0.05 s take 0.9 s, followed by the blank frame.
    fw::Animation* knockOut = numberedAnimation("gray_effect%d.png", 0, 17, 0.05f);
    knockOut->addBlankFrame();
    effect->runAction(fw::Sequence::create(fw::Animate::create(knockOut),
                                           fw::CallFuncN::create([exchangeRows](fw::Node* node) {
                                               node->removeFromParent();
                                               exchangeRows();
                                           })));
}

// Makes the row above the new opponent and decides whether the climb goes on. A higher score
// brings tip 3, whose touch climbs one more place; a lower score ends the climb without a tip.
void StartGame::youVSoppoentContinue() {
    climbing = false;
    Players* players = Players::sharedPlayers();
    const int place = players->getLocalPRankInLocal();
    // The first place has no row above it, so opponentRow becomes null and climbOneStep will
    // refuse.
    opponentRow = place >= 2 ? dynamic_cast<fw::Sprite*>(listContainer->getChildByTag(place - 1)) : nullptr;
    const long long mine = players->getPlayer(place - 1).scores;
    const long long theirs = players->getPlayer(std::max(place - 2, 0)).scores;
    if (mine > theirs) {
        tishitype(3);
    } else if (mine == theirs) {
        tishitype(2);
    }
}

// Slides the portrait half a screen width to the right, changes its contents there and brings it
// back, 0.2 s in all. The start position is taken as home, so the portrait must be at rest when
// this is called.
void StartGame::VSMove() {
    if (opponentPortrait == nullptr) return;
    const fw::Vec2 home = opponentPortrait->getPosition();
    const fw::Vec2 away(home.x + screenSize.width / 2.0f, home.y);
    opponentPortrait->runAction(fw::Sequence::create(fw::MoveTo::create(0.1f, away),
                                                     fw::CallFunc::create([this] { updateOpponent(); }),
                                                     fw::MoveTo::create(0.1f, home)));
}

void StartGame::updateOpponent() {
    Players* players = Players::sharedPlayers();
    // The climb has already changed the place, so this is the next opponent. After reaching place
    // 1 the index is held at 0, and the portrait shows the player's own record.
    const _Player opponent = players->getPlayer(std::max(players->getLocalPRankInLocal() - 2, 0));
    opponentPortrait->setDisplayFrameWithName(format("head_%d.png", clampPhoto(opponent.photo)));
    setPortraitName(opponentPortrait, opponent.alias);
    setLabel(opponentPortrait, kPortraitLevelTag, levelText(opponent.level));
    setLabel(opponentPortrait, kPortraitScoreTag, scoreText(opponent.scores));
}

// ---- leaderboard wait ----

void StartGame::addLoadingBar() {
    // A bar left from an earlier request, and its polls, are dropped first, so one bar and one
    // poll count exist at a time.
    if (loadingBar != nullptr) loadingBar->removeFromParent();
    if (isScheduled(&StartGame::updateLoadingBar)) unschedule(&StartGame::updateLoadingBar);
    loadingBar = frameSprite("bar_data1.png");
    fw::Action* spin =
        fw::RepeatForever::create(fw::Animate::create(numberedAnimation("bar_data%d.png", 1, 5, 0.1f)));
    spin->setTag(kLoadingAnimationTag);
    loadingBar->runAction(spin);
    // The height is measured from frameUp: with its y at 800, its height 200 and a bar 30 high,
    // the bar sits at 800 - 100 + 60 = 760.
    loadingBar->setPosition(
        fw::Vec2(screenSize.width / 2.0f, frameUp->getPositionY() - frameUp->getContentSize().height / 2.0f +
                                              2.0f * loadingBar->getContentSize().height));
    getContentLayer()->addChild(loadingBar, 1);
    pollCount = 0;
    schedule(&StartGame::updateLoadingBar, kPollIntervalSec, kLastPoll);
}

void StartGame::showLoadingResult(const char* frameName) {
    if (loadingBar == nullptr) return;
    // The repeating animation must stop first, or its next frame would replace the result picture.
    loadingBar->stopAllActions();
    loadingBar->setDisplayFrameWithName(frameName);
    loadingBar->runAction(
        fw::Sequence::create(fw::DelayTime::create(5.0f), fw::CallFuncN::create([this](fw::Node* bar) {
                                 // The field is cleared only if it still points to this bar, so a
                                 // newer bar is not forgotten.
                                 if (loadingBar == bar) loadingBar = nullptr;
                                 bar->removeFromParent();
                             })));
}

void StartGame::updateLoadingBar(float) {
    Players* players = Players::sharedPlayers();
    const int state = InvokingJava::getRetrieveDataState();
    // Giving up is tested first, but a result that arrives exactly at the last poll is still
    // handled below.
    if (pollCount == kLastPoll && state != kRetrieveFinished && state != kRetrieveFailed) {
        // Given up: scores arriving from now on are ignored.
        if (state == kRetrieveRunning) InvokingJava::setRetrieveDataState(kRetrieveAbandoned);
        showLoadingResult("bar_data_time_out.png");
        restorePlaceAfterRequest(false);
        // No unschedule is needed here: this was the last of the scheduled repeats.
        return;
    }
    if (state == kRetrieveFailed) {
        showLoadingResult("bar_data_failed.png");
        unschedule(&StartGame::updateLoadingBar);
        // The place is put back before it is tested, because during a leader's request it reads 9
        // and tip 6 would never show.
        restorePlaceAfterRequest(false);
        if (players->getLocalPRankInLocal() == 1) tishitype(6);
    } else if (state == kRetrieveFinished) {
        showLoadingResult("bar_data_success.png");
        unschedule(&StartGame::updateLoadingBar);
        // The place must be settled before the rows are rebuilt from the list, and the tip comes
        // last so that it belongs to the new rows.
        restorePlaceAfterRequest(true);
        rebuildFromList();
        if (players->getLocalPRankInLocal() == 1) tishitype(players->getNewHighscore() < 0 ? 1 : 5);
    }
    ++pollCount;
}

void StartGame::rebuildFromList() {
    // A knock-out under way goes with the old rows (its end never comes); the new rows show the
    // climb it was playing.
    climbing = false;
    // The panel closes while the old portrait and row still exist, because shutShowPhotos puts the
    // saved picture back on both.
    if (photoPanelOpen) shutShowPhotos();
    if (localPortrait != nullptr) localPortrait->removeFromParent();
    if (opponentPortrait != nullptr) opponentPortrait->removeFromParent();
    localPortrait = opponentPortrait = nullptr;
    loadUpData();
    loadMidData();
}
