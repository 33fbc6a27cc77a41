// The game's hooks: its AppDelegate runs the launch sequence, which starts on the splash. Each
// screen the game can be opened on gets one StartTargets entry here as it is written.
#include "GameHooks.h"

#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "HostRemoteKeys.h"
#include "InGame.h"
#include "InvokingJava.h"
#include "MainMenu.h"
#include "Players.h"
#include "ReducedMotion.h"
#include "Score.h"
#include "Splash.h"
#include "StartGame.h"
#include "StartTargets.h"

#include "core/Log.h"
#include "store/UserDefault.h"

std::unique_ptr<fw::Application> createGameApplication() {
    // --tv: the game runs as on a TV box (remote cursor, TV layouts), its remote keys from the
    // arrows and Enter.
    const LaunchOptions& options = StartTargets::getInstance().getOptions();
    if (!options.motionSetting.empty()) ReducedMotion::saveSetting(options.motionSetting == "reduced");
    ReducedMotion::loadSetting();
    if (options.reducedMotion) ReducedMotion::setOn(true);
    if (ReducedMotion::isOn()) fw::log("tidepool: reduced motion");
    if (options.tv) {
        Helper::setIsAndroidTV(true);
        installRemoteKeyTranslation();
    } else if (!options.headless) {
        // A desktop window: the keys and controllers drive the same cursor, jumping from target
        // to target instead of gliding.
        FireTVMenuController::setJumpMode(true);
        installRemoteKeyTranslation();
    }
    return std::make_unique<AppDelegate>();
}

namespace {

// With --autoplay the bot plays whichever game the run reaches.
void startBotIfAsked() {
    if (StartTargets::getInstance().getOptions().autoplay) AutoPlayer::start();
}

}  // namespace

void registerGameStartTargets(StartTargets& targets) {
    targets.add({"splash", "the logo, then the main menu (what a player sees at launch)", [] {
        startBotIfAsked();
        return Splash::scene();
    }});
    targets.add({"menu", "the main menu with its intro", [] {
        startBotIfAsked();
        return MainMenu::scene(false);
    }});
    targets.setDefault("splash");
    targets.add({"versus", "the versus screen of the --mode M given, as when the mode is chosen on the menu",
                 []() -> fw::Scene* {
                     startBotIfAsked();
                     int mode = StartTargets::getInstance().getOptions().mode;
                     if (mode < 0) {
                         fw::log("tidepool: --start versus needs --mode M (0 to 4)");
                         return nullptr;
                     }
                     Score::sharedScore()->setModeType(mode);
                     Players* players = Players::sharedPlayers();
                     players->setNewHighscore(-1);
                     players->loadLocalData();
                     InvokingJava::retrieveScoresForMode(mode);
                     return StartGame::scene(mode);
                 }});
    targets.add({"game", "a game of the --mode M given (0 click, 1 ripples, 2 classic, 3 line, 4 jumple)",
                 []() -> fw::Scene* {
                     startBotIfAsked();
                     int mode = StartTargets::getInstance().getOptions().mode;
                     if (mode < 0) {
                         fw::log("tidepool: --start game needs --mode M (0 to 4)");
                         return nullptr;
                     }
                     // As when the mode is chosen on the menu: its help card comes first on the
                     // first game of that mode.
                     static const char* const counts[5] = {"countClick", "countRipples", "countClassic",
                                                           "countLine", "countJumple"};
                     Score* score = Score::sharedScore();
                     score->setModeType(mode);
                     // The game-over panel compares with, and stores into, the mode's own list.
                     Players::sharedPlayers()->loadLocalData();
                     score->setToShowHelpIngame(fw::UserDefault::getInstance()->getIntegerForKey(counts[mode], 0) == 0);
                     return InGame::scene(mode);
                 }});
}

void pressGameKey(GameKey key) {
    InGame* game = InGame::runningOne;
    if (!game) return;
    if (key == GameKey::Pause) {
        game->pressPauseKey();
    } else {
        game->pressHintKey();
    }
}
