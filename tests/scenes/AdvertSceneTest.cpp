/*
 * Follows a banner click to the coin label in two steps: the click callback credits 1000 coins,
 * then a separate call brings the running game's label up to date.
 */
#include "ADHelper.h"
#include "InGame.h"
#include "MultiAdsController.h"
#include "SceneTestSupport.h"
#include "text/LabelBMFont.h"

using AdvertSceneTest = scenetest::SceneTest;

TEST_F(AdvertSceneTest, clickedBannerRefreshesTheGamesCoinLabel) {
    // Without a game up the report changes nothing.
    MultiAdsController::changeUIAfterClickedAdBanner();

    run(InGame::scene(1));
    step(0.5f);
    InGame* game = InGame::runningOne;
    ASSERT_NE(game, nullptr);
    ASSERT_NE(inspect(game).coinsLabel(), nullptr);
    // The balance is not assumed to be zero, so both checks are relative to it.
    const int before = score->getCoin();
    MultiAdsController::callbackClickAd();
    EXPECT_EQ(score->getCoin(), before + 1000);
    MultiAdsController::changeUIAfterClickedAdBanner();
    EXPECT_EQ(inspect(game).coinsLabel()->getString(), std::to_string(before + 1000));
}
