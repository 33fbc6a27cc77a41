// The versus screen opened the way the game opens it, with the mode's list loaded and a result
// pending, plus helpers to find its nodes and the screens it leads to.
#pragma once

#include <string>

#include "CursorTextField.h"
#include "InterstitialScreen.h"
#include "LocalLists.h"
#include "Players.h"
#include "SceneTestSupport.h"
#include "StartGame.h"
#include "StartGameInspector.h"
#include "core/TransitionFade.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"

namespace versustest {

class VersusTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        scenetest::SceneTest::SetUp();
        players = Players::sharedPlayers();
        // The singleton outlives each test's store: start every test as a first run.
        players->setLocalName("You");
        players->setNewHighscore(0);
        players->setNewLevel(0);
    }

    // The mode chosen on the menu (its list loaded), then the screen opened with `pending` waiting
    // to be credited (−1 from the menu, 0 nothing, a score after a game that set a best).
    StartGame* openVersus(int mode, long long pending, int pendingLevel = 3) {
        score->setModeType(mode);
        players->setNewHighscore(-1);
        players->loadLocalData();
        players->setNewHighscore(pending);
        players->setNewLevel(pendingLevel);
        run(StartGame::scene(mode));
        return StartGame::runningOne;
    }

    // What a game that set a best of `best` leaves stored: the score at the local place, then the
    // climb Go runs.
    void storeLocalBest(long long best, int level) {
        players->setNewHighscore(best);
        players->setNewLevel(level);
        players->updateLocalplayerData();
        players->saveNewHSFLocalplayer();
        players->localplayerRankCheck();
    }

    // The centre of `node` in world points (= design points in this fixture).
    static fw::Vec2 worldCentre(const fw::Node* node) {
        const fw::Size& size = node->getContentSize();
        return node->convertToWorldSpace(fw::Vec2(size.width / 2.0f, size.height / 2.0f));
    }

    static std::string textOf(const fw::Node* parent, int tag) {
        fw::Node* child = parent ? parent->getChildByTag(tag) : nullptr;
        if (auto* bm = dynamic_cast<fw::LabelBMFont*>(child)) return bm->getString();
        if (auto* ttf = dynamic_cast<fw::LabelTTF*>(child)) return ttf->getString();
        return "<no label " + std::to_string(tag) + ">";
    }

    // The scene on screen, looking through a running fade to the scene it brings in.
    static fw::Scene* shownScene() {
        fw::Scene* scene = fw::Director::getInstance().getRunningScene();
        if (auto* fade = dynamic_cast<fw::TransitionFade*>(scene)) return fade->getIncomingScene();
        return scene;
    }

    // The first layer of type T in the scene on screen, or null.
    template <class T>
    static T* shownLayer() {
        fw::Scene* scene = shownScene();
        if (scene == nullptr) return nullptr;
        for (fw::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        }
        return nullptr;
    }

    // Presses and releases a sprite button of the screen.
    static void press(const fw::Node* button) { tap(worldCentre(button)); }

    Players* players = nullptr;
};

}  // namespace versustest
