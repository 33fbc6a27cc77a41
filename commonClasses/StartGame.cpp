#include "StartGame.h"

#include "ADHelper.h"
#include "AdBanner.h"
#include "CursorTextField.h"
#include "DefinePictureName.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "InterstitialScreen.h"
#include "InvokingJava.h"
#include "LocalLists.h"
#include "Players.h"
#include "QRNLocalizedString.h"
#include "RemoteKeyCodes.h"
#include "Resources.h"
#include "Score.h"
#include "ScrollViewLayer.h"
#include "SoundManager.h"
#include "VisibleRect.h"
#include "WinSizeD.h"

#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "input/Touch.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/TextureCache.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

StartGame* StartGame::runningOne = nullptr;

namespace {

const char* const kTrueTypeFont = "STHeitiTC-Medium";
// Rows are drawn at 562 × 83 and the large portraits at 195 × 189; positions on them are given in
// those units and scale with the sprite's real size.
constexpr float kRowDesignWidth = 562.0f;
constexpr float kRowDesignHeight = 83.0f;
constexpr float kPortraitDesignWidth = 195.0f;
constexpr float kPortraitDesignHeight = 189.0f;
// Polls of the host's retrieve state: every 0.5 s, 21 in all; the 21st gives up.
constexpr float kPollIntervalSec = 0.5f;
constexpr int kLastPoll = 20;
// Host retrieve states.
constexpr int kRetrieveFinished = 1;
constexpr int kRetrieveFailed = 2;
constexpr int kRetrieveAbandoned = 3;
constexpr int kRetrieveRunning = 4;
// Tag of the loading bar's repeating animation.
constexpr int kLoadingAnimationTag = 7;

std::string format(const char* pattern, ...) {
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

int clampPhoto(int photo) {
    return std::min(std::max(photo, 1), 10);
}

// A sprite showing the cached frame `name`; a missing frame (logged by the cache) gives an empty
// sprite, so the screen is still built.
fw::Sprite* frameSprite(const std::string& name) {
    return fw::Sprite::createWithSpriteFrameName(name);
}

bool frameExists(const char* name) {
    return fw::SpriteFrameCache::getInstance()->spriteFrameByName(name) != nullptr;
}

fw::Vec2 onRow(const fw::Node* row, float x, float y) {
    const fw::Size& size = row->getContentSize();
    return fw::Vec2(x * size.width / kRowDesignWidth, y * size.height / kRowDesignHeight);
}

fw::Vec2 onPortrait(const fw::Node* portrait, float x, float y) {
    const fw::Size& size = portrait->getContentSize();
    return fw::Vec2(x * size.width / kPortraitDesignWidth, y * size.height / kPortraitDesignHeight);
}

// The node's own rectangle in world points.
fw::Rect worldBox(const fw::Node* node) {
    if (node == nullptr) return fw::Rect();
    const fw::Size& size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(fw::Rect(0.0f, 0.0f, size.width, size.height));
}

bool hit(const fw::Node* node, const fw::Vec2& worldPoint) {
    return node != nullptr && node->isVisible() && worldBox(node).containsPoint(worldPoint);
}

fw::Animation* numberedAnimation(const char* pattern, int first, int last, float delaySec) {
    fw::Animation* animation = fw::Animation::create();
    for (int i = first; i <= last; ++i) animation->addSpriteFrameWithName(format(pattern, i));
    animation->setDelayPerUnit(delaySec);
    return animation;
}

std::string levelText(int level) {
    return QRNLocalizedString::getStringByKey("VS_L_TITLE") + std::to_string(std::max(level, 1));
}

std::string scoreText(long long scores) {
    return format("%lld", scores);
}

void setLabel(fw::Node* parent, int tag, const std::string& text) {
    if (parent == nullptr) return;
    if (auto* label = dynamic_cast<fw::LabelBMFont*>(parent->getChildByTag(tag))) {
        label->setString(text);
    } else if (auto* ttf = dynamic_cast<fw::LabelTTF*>(parent->getChildByTag(tag))) {
        ttf->setString(text);
    }
}

void setFrame(fw::Node* node, const std::string& frameName) {
    if (auto* sprite = dynamic_cast<fw::Sprite*>(node)) sprite->setDisplayFrameWithName(frameName);
}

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

// A button image with its caption in the white button font.
fw::Sprite* captionedButton(const char* frameName, const std::string& caption) {
    fw::Sprite* image = frameSprite(frameName);
    const fw::Size& size = image->getContentSize();
    fw::LabelBMFont* label = fw::LabelBMFont::create(caption, DefinePictureName::sQRNfont1White);
    label->setPosition(fw::Vec2(size.width * 42.0f / 84.0f, size.height * 20.0f / 48.0f));
    image->addChild(label);
    return image;
}

}  // namespace

fw::Scene* StartGame::scene(int modeType) {
    fw::Scene* scene = fw::Scene::create();
    if (StartGame* layer = StartGame::create()) {
        layer->initWith(modeType);
        scene->addChild(layer);
    }
    return scene;
}

StartGame* StartGame::create() {
    return fw::createAutoreleased<StartGame>();
}

StartGame::StartGame() = default;

StartGame::~StartGame() {
    if (runningOne == this) runningOne = nullptr;
    fw::TextureCache::getInstance()->removeAllTextures();
}

bool StartGame::initWith(int mode) {
    modeType = mode;
    screenSize = fw::Director::getInstance().getWinSize();

    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    frames->removeSpriteFrames();
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNhelpFrame);
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNstartGame);
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNwaterWeeds);
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNeffectGray);
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNeffectScore);
    switch (WinSizeD::sharedWD()->getDType()) {
        case WinSizeD::kTall1024:
            frames->addSpriteFramesWithFile("splash_bg-ipad.plist");
            break;
        case WinSizeD::kTall568:
            frames->addSpriteFramesWithFile("splash_bg-iphone5.plist");
            break;
        default:
            frames->addSpriteFramesWithFile(DefinePictureName::sQRNsplashBg);
            break;
    }
    frames->addSpriteFramesWithFile("TP/startgame/StartGameUi.plist");

    AdBanner::show();

    Players* players = Players::sharedPlayers();
    const long long pending = players->getNewHighscore();
    auto build = [this] {
        loadSprite();
        loadWaterWeeds();
        loadUpData();
        loadMidData();
    };
    if (pending < 0) {
        // Straight from the main menu, which has already asked for the leaderboard.
        Score::sharedScore()->setToShowHelpIngame(true);
        Score::sharedScore()->setModeType(modeType);
        build();
        const int state = InvokingJava::getRetrieveDataState();
        if (state == kRetrieveRunning || state == kRetrieveFinished) addLoadingBar();
    } else if (pending > 0) {
        const long long best = players->getPlayer(players->getLocalPRankInLocal() - 1).scores;
        if (pending > best) {
            build();
            players->updateLocalplayerData();
            changeTheHeighScore();
        } else {
            tishitype(7);
            InvokingJava::retrieveScoresForMode(modeType);
            build();
            if (InvokingJava::getRetrieveDataState() == kRetrieveRunning) addLoadingBar();
        }
    } else {
        build();
    }

    setTouchMode(fw::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    runningOne = this;
    return true;
}

// ---- building ----

void StartGame::loadSprite() {
    const float minScale = Resources::minScaleFactor;
    const fw::Vec2 centre(screenSize.width / 2.0f, screenSize.height / 2.0f);
    const bool deviceType2 = WinSizeD::sharedWD()->getDType() == WinSizeD::kTall568;
    // Room for the banner along the bottom edge of standard screens.
    const float bannerDrop = (canShowAd() && WinSizeD::sharedWD()->getDType() == WinSizeD::kStandard) ? 30.0f : 0.0f;
    fw::Layer* content = getContentLayer();

    fw::Sprite* background = frameSprite("splash_bg.png");
    background->setScale(Resources::maxScaleFactor);
    background->setPosition(centre);
    addChild(background, 0);
    setBg(background);

    frameMid = frameSprite("frame_mid.png");
    frameMid->setScale(minScale);
    frameMid->setPosition(fw::Vec2(centre.x, centre.y - bannerDrop));
    addChild(frameMid, 0);
    rowUnit = frameMid->getContentSize().height * 100.0f / 556.0f * 0.5f;

    frameUp = frameSprite("frame_up.png");
    frameUp->setPosition(fw::Vec2(frameMid->getPositionX(),
                                  screenSize.height * (deviceType2 ? 800.0f : 833.0f) / 1024.0f - bannerDrop));
    content->addChild(frameUp, 0);
    fw::Sprite* vs = frameSprite("vs.png");
    vs->setPosition(frameUp->getPosition());
    content->addChild(vs, 0);

    frameDown = frameSprite("frame_down.png");
    frameDown->setPosition(fw::Vec2(screenSize.width / 2.0f,
                                    screenSize.height * (deviceType2 ? 228.0f : 192.0f) / 1024.0f - bannerDrop));
    content->addChild(frameDown, 0);

    coin = frameSprite("coin.png");
    const float coinY = deviceType2 ? frameDown->getPositionY() - 5.0f
                                    : frameDown->getPositionY() - frameDown->getContentSize().height * 10.0f / 152.0f;
    coin->setPosition(fw::Vec2(screenSize.width / 2.0f, coinY));
    content->addChild(coin, 0);
    coinLabel = fw::LabelBMFont::create(format("%d", Score::sharedScore()->getCoin()), DefinePictureName::sQRNfontScore);
    const fw::Size& coinSize = coin->getContentSize();
    coinLabel->setPosition(fw::Vec2(coinSize.width * 103.0f / 177.0f, coinSize.height * 22.0f / 55.0f));
    coin->addChild(coinLabel, 0);
    fitCoinLabel();

    goButton = frameSprite("btn_go.png");
    goButton->setPosition(fw::Vec2(coin->getPositionX() + coinSize.width / 2.0f + goButton->getContentSize().width, coinY));
    content->addChild(goButton, 0);
    leaderboardButton = frameSprite("PlayButton.png");
    leaderboardButton->setPosition(fw::Vec2(
        coin->getPositionX() - coinSize.width / 2.0f - leaderboardButton->getContentSize().width / 2.0f - 5.0f, coinY));
    content->addChild(leaderboardButton, 0);
    backButton = frameSprite("btn_back.png");
    backButton->setPosition(fw::Vec2(leaderboardButton->getPositionX() -
                                         leaderboardButton->getContentSize().width / 2.0f -
                                         backButton->getContentSize().width / 2.0f,
                                     coinY));
    content->addChild(backButton, 0);

    placeListWindow();
}

void StartGame::placeListWindow() {
    // The list window: the lower ten row units of the middle frame, scaled like the frame. The top
    // and bottom frames are drawn over the middle one; a window reaching under them would hide its
    // first or last row at every scroll position, so it starts above the bottom frame and ends
    // below the top one.
    const float minScale = Resources::minScaleFactor;
    const fw::Rect mid = frameMid->getBoundingBox();
    auto inScreenLayer = [this](fw::Node* node) {
        fw::Rect box = worldBox(node);
        return getWorldToNodeTransform().apply(box);
    };
    const fw::Rect up = inScreenLayer(frameUp);
    const fw::Rect down = inScreenLayer(frameDown);
    float bottom = mid.getMinY();
    float top = bottom + 10.0f * rowUnit * minScale;
    if (down.getMaxY() > bottom && down.getMaxY() < top) bottom = down.getMaxY();
    if (up.getMinY() < top && up.getMinY() > bottom) top = up.getMinY();
    const float heightPoints = (top - bottom) / minScale;

    scrollView = ScrollViewLayer::createWithSize(fw::Size(frameMid->getContentSize().width, heightPoints));
    addChild(scrollView, 0);
    if (fw::ScrollView* view = scrollView->getScrollView()) {
        view->setScale(minScale);
        const fw::Vec2 corner(mid.getMinX(), bottom);
        view->setPosition(corner);
        // A layer scales about its middle; move it so its scaled lower-left corner lands on the corner.
        const fw::Vec2 drawn = view->getBoundingBox().origin;
        view->setPosition(corner + (corner - drawn));
    }
}

void StartGame::loadWaterWeeds() {
    const float minScale = Resources::minScaleFactor;
    fw::Sprite* weeds = frameSprite("waterweeds_1.png");
    weeds->setScale(minScale);
    weeds->setPosition(
        fw::Vec2(screenSize.width / 2.0f, (weeds->getContentSize().height / 2.0f - 5.0f) * minScale));
    // Over the list, under the frames and buttons: on the SD set the bottom frame reaches down
    // into the weeds, which must not cover the buttons.
    addChild(weeds, 0);
    weeds->runAction(fw::RepeatForever::create(fw::Animate::create(numberedAnimation("waterweeds_%d.png", 1, 6, 0.1f))));
}

void StartGame::setPortraitName(fw::Sprite* portrait, const std::string& name) {
    if (portrait == nullptr) return;
    auto* label = dynamic_cast<fw::LabelTTF*>(portrait->getChildByTag(kPortraitNameTag));
    if (label == nullptr) return;
    label->setString(name);
    if (fw::Node* plate = label->getChildByTag(kPortraitNameTag)) {
        const fw::Size& size = label->getContentSize();
        plate->setPosition(fw::Vec2(size.width / 2.0f, size.height / 2.0f));
        // The plate hugs the name and stays within the portrait's width, so the bars beside the
        // portrait stay readable; a long name is drawn smaller to fit on it.
        const float plateWidth = plate->getContentSize().width;
        if (plateWidth > 0.0f) {
            const float padded = size.width + size.height * 0.6f;
            const float widest = portrait->getContentSize().width * 0.9f;
            const float fit = padded > widest ? widest / padded : 1.0f;
            label->setScale(fit);
            plate->setScaleX(std::min(padded, plateWidth) / plateWidth);
            plate->setScaleY(1.0f / fit);
        }
    }
}

void StartGame::loadUpData() {
    Players* players = Players::sharedPlayers();
    const int place = players->getLocalPRankInLocal();
    const _Player local = players->getPlayer(place - 1);
    const _Player opponent = players->getPlayer(std::max(place - 2, 0));
    fw::Layer* content = getContentLayer();
    const fw::Vec2 top = frameUp->getPosition();
    const float third = frameUp->getContentSize().width / 3.0f;
    const float nameSize = 20.0f / DefinePictureName::fontSizeScale;

    auto nameLabel = [&](fw::Sprite* portrait, const std::string& name) {
        fw::LabelTTF* label = fw::LabelTTF::create(name, kTrueTypeFont, nameSize);
        label->setColor(fw::Color3B(255, 255, 255));
        label->setPosition(onPortrait(portrait, 97.5f, 52.0f));
        portrait->addChild(label, 0, kPortraitNameTag);
        fw::Sprite* plate = frameSprite("name_graybar.png");
        label->addChild(plate, -1, kPortraitNameTag);
        setPortraitName(portrait, name);
    };
    auto bmLabel = [&](fw::Sprite* portrait, const std::string& text, float x, float y, int tag) {
        fw::LabelBMFont* label = fw::LabelBMFont::create(text, DefinePictureName::sQRNfontScore);
        label->setPosition(onPortrait(portrait, x, y));
        portrait->addChild(label, 0, tag);
    };
    auto bar = [&](fw::Sprite* portrait, const char* frame, float x, float y) {
        fw::Sprite* sprite = frameSprite(frame);
        sprite->setPosition(onPortrait(portrait, x, y));
        portrait->addChild(sprite, -1);
    };

    savedPhoto = selectedPhoto = clampPhoto(local.photo);
    localPortrait = frameSprite(format("head_you_%d.png", savedPhoto));
    localPortrait->setPosition(fw::Vec2(top.x - third, top.y));
    content->addChild(localPortrait, 0);
    // The name first: the bars' labels beside the portrait draw over the end of its plate.
    nameLabel(localPortrait, players->getLocalName());
    bar(localPortrait, "yellow_bar.png", 251.0f, 142.0f);
    bar(localPortrait, "yellow_bar.png", 205.0f, 42.0f);
    bmLabel(localPortrait, scoreText(local.scores), 246.0f, 140.0f, kPortraitScoreTag);
    bmLabel(localPortrait, levelText(local.level), 225.0f, 40.0f, kPortraitLevelTag);

    opponentPortrait = frameSprite(format("head_%d.png", clampPhoto(opponent.photo)));
    opponentPortrait->setPosition(fw::Vec2(top.x + third, top.y));
    content->addChild(opponentPortrait, 0);
    nameLabel(opponentPortrait, opponent.alias);
    bar(opponentPortrait, "blue_bar.png", -56.0f, 42.0f);
    bar(opponentPortrait, "blue_bar.png", -10.0f, 142.0f);
    bmLabel(opponentPortrait, levelText(opponent.level), -30.0f, 140.0f, kPortraitLevelTag);
    bmLabel(opponentPortrait, scoreText(opponent.scores), -51.0f, 40.0f, kPortraitScoreTag);
}

void StartGame::loadMidData() {
    Players* players = Players::sharedPlayers();
    const int place = players->getLocalPRankInLocal();
    fw::Node* container = fw::Node::create();
    container->setContentSize(fw::Size(frameMid->getContentSize().width, 18.0f * rowUnit));
    localRow = nullptr;
    opponentRow = nullptr;
    float containerY = 0.0f;
    for (int i = 1; i <= 9; ++i) {
        const char* frame = i < place ? "bar_blue.png" : i == place ? "bar_yellow.png" : "bar_gray.png";
        fw::Sprite* row = frameSprite(frame);
        row->setPosition(fw::Vec2(container->getContentSize().width / 2.0f, (19.0f - 2.0f * i) * rowUnit));
        container->addChild(row, 0, i);
        addDataTo(row, players->getPlayer(i - 1), i, i == place);
        if (i == place - 1) opponentRow = row;
        if (i == place) localRow = row;
    }
    listContainer = container;
    scrollView->setSVContainer(container);
    if (fw::ScrollView* view = scrollView->getScrollView()) {
        // The local row in the middle of the window, as far as the list reaches.
        const float viewHeight = view->getViewSize().height;
        const float rowY = (19.0f - 2.0f * place) * rowUnit;
        containerY = std::min(0.0f, std::max(viewHeight / 2.0f - rowY, viewHeight - container->getContentSize().height));
        view->setContentOffset(fw::Vec2(0.0f, containerY));
    }
}

void StartGame::addDataTo(fw::Sprite* row, const _Player& player, int place, bool local) {
    const float textSize = 20.0f / DefinePictureName::fontSizeScale;
    fw::LabelBMFont* number = fw::LabelBMFont::create(format("%d", place), DefinePictureName::sQRNfontScore);
    number->setPosition(onRow(row, 43.0f, 37.0f));
    row->addChild(number, 0, kRowPlaceTag);

    const int photo = clampPhoto(player.photo);
    fw::Sprite* portrait = frameSprite(format(local ? "head_you_%d_small.png" : "head_%d_small.png", photo));
    portrait->setPosition(onRow(row, 111.0f, 41.0f));
    row->addChild(portrait, 0, kRowPortraitTag);

    fw::LabelTTF* name =
        fw::LabelTTF::create(local ? Players::sharedPlayers()->getLocalName() : player.alias, kTrueTypeFont, textSize);
    name->setColor(fw::Color3B(0, 16, 42));
    name->setPosition(onRow(row, 215.0f, 58.0f));
    row->addChild(name, 0, kRowNameTag);

    fw::LabelBMFont* level = fw::LabelBMFont::create(levelText(player.level), DefinePictureName::sQRNfontName);
    level->setPosition(onRow(row, 215.0f, 23.0f));
    row->addChild(level, 0, kRowLevelTag);

    fw::LabelTTF* title = fw::LabelTTF::create(player.title, kTrueTypeFont, textSize);
    // White reads on the blue and grey bars; the local player's yellow bar takes dark letters.
    if (local) title->setColor(fw::Color3B(0, 16, 42));
    title->setPosition(onRow(row, 413.0f, 54.0f));
    row->addChild(title, 0);

    fw::LabelBMFont* score = fw::LabelBMFont::create(scoreText(player.scores), DefinePictureName::sQRNfontScore);
    score->setPosition(onRow(row, 413.0f, 17.0f));
    row->addChild(score, 0, kRowScoreTag);
}

// ---- the comparison, tips and the climb ----

void StartGame::youVSoppoent() {
    Players* players = Players::sharedPlayers();
    const int place = players->getLocalPRankInLocal();
    const long long mine = players->getPlayer(place - 1).scores;
    const long long theirs = players->getPlayer(std::max(place - 2, 0)).scores;
    if (mine > theirs) {
        tishitype(3);
    } else if (mine == theirs) {
        tishitype(2);
    } else {
        tishitype(4);
    }
}

void StartGame::tishitype(int type) {
    SoundManager::sharedInstance()->playEffectVSTishiShow();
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

void StartGame::requestLeaderboard() {
    InvokingJava::retrieveScoresForMode(modeType);
    if (InvokingJava::getRetrieveDataState() == kRetrieveRunning) {
        addLoadingBar();
    } else if (placeBeforeRequest != 0) {
        fw::log("versus: the leaderboard request could not be made");
        restorePlaceAfterRequest(false);
    }
}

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
        for (int i = 0; i < 9; ++i) {
            if (players->getPlayer(i).playerID == localIdBeforeRequest) {
                players->setLocalPRankInLocal(i + 1);
                return;
            }
        }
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
    effect->runAction(fw::Sequence::create(
        fw::Animate::create(numberedAnimation("score_change%d.png", 1, 19, 0.1f)), fw::CallFuncN::create([this](fw::Node* node) {
            node->removeFromParent();
            updateYouLSL();
        })));
}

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
    if (players->getLocalPRankInLocal() < 2 || opponentRow == nullptr || localRow == nullptr) return;
    climbing = true;
    players->localPlayerUpOne();
    youUPAndOppDown();
    VSMove();
}

void StartGame::youUPAndOppDown() {
    auto exchangeRows = [this] {
        const int place = Players::sharedPlayers()->getLocalPRankInLocal();
        fw::Sprite* beaten = opponentRow;
        beaten->setDisplayFrameWithName("bar_gray.png");
        setLabel(beaten, kRowPlaceTag, format("%d", place + 1));
        setLabel(localRow, kRowPlaceTag, format("%d", place));
        // Rows are found by their place.
        beaten->setTag(place + 1);
        localRow->setTag(place);
        const fw::Vec2 up = beaten->getPosition();
        const fw::Vec2 down = localRow->getPosition();
        localRow->runAction(fw::MoveTo::create(0.1f, up));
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
    listContainer->addChild(effect, 1);
    fw::Animation* knockOut = numberedAnimation("gray_effect%d.png", 0, 17, 0.05f);
    knockOut->addBlankFrame();
    effect->runAction(fw::Sequence::create(fw::Animate::create(knockOut), fw::CallFuncN::create([exchangeRows](fw::Node* node) {
                                               node->removeFromParent();
                                               exchangeRows();
                                           })));
}

void StartGame::youVSoppoentContinue() {
    climbing = false;
    Players* players = Players::sharedPlayers();
    const int place = players->getLocalPRankInLocal();
    opponentRow = place >= 2 ? dynamic_cast<fw::Sprite*>(listContainer->getChildByTag(place - 1)) : nullptr;
    const long long mine = players->getPlayer(place - 1).scores;
    const long long theirs = players->getPlayer(std::max(place - 2, 0)).scores;
    if (mine > theirs) {
        tishitype(3);
    } else if (mine == theirs) {
        tishitype(2);
    }
}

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
    const _Player opponent = players->getPlayer(std::max(players->getLocalPRankInLocal() - 2, 0));
    opponentPortrait->setDisplayFrameWithName(format("head_%d.png", clampPhoto(opponent.photo)));
    setPortraitName(opponentPortrait, opponent.alias);
    setLabel(opponentPortrait, kPortraitLevelTag, levelText(opponent.level));
    setLabel(opponentPortrait, kPortraitScoreTag, scoreText(opponent.scores));
}

// ---- leaderboard wait ----

void StartGame::addLoadingBar() {
    if (loadingBar != nullptr) loadingBar->removeFromParent();
    if (isScheduled(&StartGame::updateLoadingBar)) unschedule(&StartGame::updateLoadingBar);
    loadingBar = frameSprite("bar_data1.png");
    fw::Action* spin = fw::RepeatForever::create(fw::Animate::create(numberedAnimation("bar_data%d.png", 1, 5, 0.1f)));
    spin->setTag(kLoadingAnimationTag);
    loadingBar->runAction(spin);
    loadingBar->setPosition(fw::Vec2(screenSize.width / 2.0f, frameUp->getPositionY() -
                                                                  frameUp->getContentSize().height / 2.0f +
                                                                  2.0f * loadingBar->getContentSize().height));
    getContentLayer()->addChild(loadingBar, 1);
    pollCount = 0;
    schedule(&StartGame::updateLoadingBar, kPollIntervalSec, kLastPoll);
}

void StartGame::showLoadingResult(const char* frameName) {
    if (loadingBar == nullptr) return;
    loadingBar->stopAllActions();
    loadingBar->setDisplayFrameWithName(frameName);
    loadingBar->runAction(fw::Sequence::create(fw::DelayTime::create(5.0f), fw::CallFuncN::create([this](fw::Node* bar) {
                                                   if (loadingBar == bar) loadingBar = nullptr;
                                                   bar->removeFromParent();
                                               })));
}

void StartGame::updateLoadingBar(float) {
    Players* players = Players::sharedPlayers();
    const int state = InvokingJava::getRetrieveDataState();
    if (pollCount == kLastPoll && state != kRetrieveFinished && state != kRetrieveFailed) {
        // Given up: scores arriving from now on are ignored.
        if (state == kRetrieveRunning) InvokingJava::setRetrieveDataState(kRetrieveAbandoned);
        showLoadingResult("bar_data_time_out.png");
        restorePlaceAfterRequest(false);
        return;
    }
    if (state == kRetrieveFailed) {
        showLoadingResult("bar_data_failed.png");
        unschedule(&StartGame::updateLoadingBar);
        restorePlaceAfterRequest(false);
        if (players->getLocalPRankInLocal() == 1) tishitype(6);
    } else if (state == kRetrieveFinished) {
        showLoadingResult("bar_data_success.png");
        unschedule(&StartGame::updateLoadingBar);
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
    if (photoPanelOpen) shutShowPhotos();
    if (localPortrait != nullptr) localPortrait->removeFromParent();
    if (opponentPortrait != nullptr) opponentPortrait->removeFromParent();
    localPortrait = opponentPortrait = nullptr;
    loadUpData();
    loadMidData();
}

// ---- portrait and name panel ----

void StartGame::showPhotosF() {
    SoundManager::sharedInstance()->playEffectVSPhotoB();
    photoPanelOpen = true;
    photoPanel = frameSprite("choose_head.png");
    const fw::Size panelSize = photoPanel->getContentSize();
    photoPanel->setPosition(
        fw::Vec2(screenSize.width / 2.0f, localPortrait->getPositionY() - panelSize.height / 2.0f));
    getContentLayer()->addChild(photoPanel, 2);
    const bool tv = Helper::getIsAndroidTV();
    if (tv) photoPanel->setScale(1.3f);

    // The highlight waits off the panel until a portrait is picked.
    photoHighlight = frameSprite("choose_light.png");
    photoHighlight->setPosition(fw::Vec2(-panelSize.width, -panelSize.height));
    photoHighlight->setVisible(false);
    photoPanel->addChild(photoHighlight, 2);
    for (int k = 0; k < 10; ++k) {
        fw::Sprite* head = frameSprite(format("head_you_%d_small.png", k + 1));
        const fw::Size& size = head->getContentSize();
        head->setPosition(fw::Vec2(float(k % 5) * size.width + panelSize.width * 94.0f / 484.0f,
                                   float(k / 5) * size.height + panelSize.height * 119.0f / 280.0f));
        photoPanel->addChild(head, 1, k + 1);
    }

    nameField = CursorTextField::textFieldWithPlaceHolder(
        "Your Name", kTrueTypeFont, 20.0f / DefinePictureName::fontSizeScale,
        fw::Size(panelSize.width * 221.0f / 484.0f, panelSize.height * 36.0f / 280.0f));
    if (nameField != nullptr) {
        nameField->setMaxLength(kNameMaxBytes);
        nameField->setText(Players::sharedPlayers()->getLocalName());
        nameField->setPosition(fw::Vec2(panelSize.width / 2.0f, panelSize.height * 35.0f / 280.0f));
        // The panel's name slot is light: dark letters and cursor read on it.
        nameField->setColor(fw::Color3B(19, 49, 92));
        nameField->getCursor()->setColor(fw::Color3B(19, 49, 92));
        // No keyboard on a TV box.
        if (tv) nameField->setEnable(false);
        photoPanel->addChild(nameField, 3);
    }

    fw::MenuItemSprite* close = fw::MenuItemSprite::create(frameSprite("btn_x.png"), frameSprite("btn_x_press.png"),
                                                           fw::menuCallback(this, &StartGame::shutShowPhotos));
    const fw::Size itemSize = close->getContentSize();
    close->setPosition(fw::Vec2(itemSize.width, itemSize.height / 2.0f));
    fw::MenuItemSprite* ok = fw::MenuItemSprite::create(frameSprite("btn_ok.png"), frameSprite("btn_ok_press.png"),
                                                        fw::menuCallback(this, &StartGame::saveChange));
    ok->setPosition(fw::Vec2(panelSize.width - ok->getContentSize().width, ok->getContentSize().height / 2.0f));
    fw::Menu* menu = fw::Menu::create(close, ok);
    menu->setPosition(fw::Vec2::zero());
    photoPanel->addChild(menu, 3);
    if (remoteController != nullptr) remoteController->getMenuController()->addMenuItems(menu);
}

void StartGame::selectPhotoWithPoint(const fw::Vec2& worldPoint) {
    if (photoPanel == nullptr) return;
    for (int tag = 1; tag <= 10; ++tag) {
        fw::Node* head = photoPanel->getChildByTag(tag);
        if (!hit(head, worldPoint)) continue;
        SoundManager::sharedInstance()->playEffectVSPhotoS();
        photoHighlight->setPosition(head->getPosition());
        photoHighlight->setVisible(true);
        selectedPhoto = tag;
        fw::logDebug("the new photo index:%d", tag);
        localPortrait->setDisplayFrameWithName(format("head_you_%d.png", tag));
        if (localRow != nullptr) setFrame(localRow->getChildByTag(kRowPortraitTag), format("head_you_%d_small.png", tag));
        return;
    }
}

void StartGame::shutShowPhotos(fw::Ref*) {
    if (!photoPanelOpen) return;
    photoPanelOpen = false;
    if (nameField != nullptr) nameField->closeIME();
    nameField = nullptr;
    if (photoPanel != nullptr && remoteController != nullptr) {
        for (fw::Node* child : photoPanel->getChildren()) {
            if (auto* menu = dynamic_cast<fw::Menu*>(child)) remoteController->getMenuController()->removeMenuItems(menu);
        }
    }
    if (photoPanel != nullptr) photoPanel->removeFromParent();
    photoPanel = nullptr;
    photoHighlight = nullptr;
    selectedPhoto = savedPhoto;
    if (localPortrait != nullptr) localPortrait->setDisplayFrameWithName(format("head_you_%d.png", savedPhoto));
    if (localRow != nullptr) setFrame(localRow->getChildByTag(kRowPortraitTag), format("head_you_%d_small.png", savedPhoto));
}

void StartGame::saveChange(fw::Ref*) {
    Players* players = Players::sharedPlayers();
    players->changePhoto(selectedPhoto, modeType);
    savedPhoto = clampPhoto(selectedPhoto);
    const std::string name = nameField != nullptr ? nameField->getText() : std::string();
    if (name.empty()) {
        // An emptied field keeps the name the player had: a row without a name is no choice.
        fw::log("versus: an empty name is not stored; the name stays \"%s\"", players->getLocalName().c_str());
    } else {
        setPortraitName(localPortrait, name);
        setLabel(localRow, kRowNameTag, name);
        players->changeLocalName(name);
    }
    shutShowPhotos();
}

// ---- touches ----

fw::Sprite* StartGame::buttonAt(const fw::Vec2& worldPoint) const {
    for (fw::Sprite* button : {backButton, leaderboardButton, goButton}) {
        if (hit(button, worldPoint)) return button;
    }
    return nullptr;
}

void StartGame::restoreButton(fw::Sprite* button) {
    if (button == goButton) {
        button->setDisplayFrameWithName("btn_go.png");
    } else if (button == backButton) {
        button->setDisplayFrameWithName("btn_back.png");
    } else if (button == leaderboardButton) {
        button->setDisplayFrameWithName("PlayButton.png");
    }
}

bool StartGame::onTouchBegan(fw::Touch* touch) {
    return handleTouchBegan(touch->getLocation());
}

bool StartGame::handleTouchBegan(const fw::Vec2& point) {
    if (leaving) return false;
    // The knock-out changes the rows and the opponent: touches wait until it is over.
    if (climbing) return false;
    if (tipPanel != nullptr) {
        touchTip();
        return true;
    }
    if (photoPanelOpen) {
        if (hit(photoPanel, point)) {
            selectPhotoWithPoint(point);
        } else {
            shutShowPhotos();
        }
        return true;
    }
    if (hit(localPortrait, point)) {
        showPhotosF();
        return true;
    }
    fw::Sprite* button = buttonAt(point);
    if (button == nullptr) return false;
    SoundManager* sound = SoundManager::sharedInstance();
    if (button == backButton) {
        sound->playEffectVSBTNBack();
        button->setDisplayFrameWithName("btn_back_press.png");
    } else if (button == leaderboardButton) {
        sound->playEffectVSBTNGoGC();
        button->setDisplayFrameWithName("PlayButton_press.png");
    } else {
        sound->playEffectVSBTNGoInGame();
        button->setDisplayFrameWithName("btn_go_press.png");
    }
    pressedButton = button;
    return true;
}

void StartGame::onTouchMoved(fw::Touch* touch) {
    handleTouchMoved(touch->getLocation());
}

void StartGame::handleTouchMoved(const fw::Vec2& point) {
    if (photoPanelOpen || tipPanel != nullptr || pressedButton == nullptr) return;
    if (!hit(pressedButton, point)) {
        restoreButton(pressedButton);
        pressedButton = nullptr;
    }
}

void StartGame::onTouchEnded(fw::Touch* touch) {
    handleTouchEnded(touch->getLocation());
}

void StartGame::handleTouchEnded(const fw::Vec2&) {
    fw::Sprite* button = pressedButton;
    pressedButton = nullptr;
    if (button == nullptr) return;
    if (photoPanelOpen || tipPanel != nullptr) {
        // Something opened over the screen while the button was held: the press is dropped.
        restoreButton(button);
        return;
    }
    if (button == goButton) {
        goInGame();
    } else if (button == backButton) {
        restoreButton(button);
        goMainMenu();
    } else {
        restoreButton(button);
        InvokingJava::showLeaderboard(modeType);
    }
}

void StartGame::onKeyBack() {
    if (!backEnabled || leaving) return;
    backEnabled = false;
    goMainMenu();
}

void StartGame::onEnterTransitionDidFinish() {
    MyLayer::onEnterTransitionDidFinish();
    backEnabled = true;
    setKeypadEnabled(true);
    if (FireTVController::isWanted() && remoteController == nullptr) {
        remoteController = FireTVController::create();
        remoteController->setControllerDelegate(this);
        remoteController->setPosition(VisibleRect::center());
        addChild(remoteController, 1000);
        scrollPlayerListEnd();
    }
}

void StartGame::onExit() {
    setKeypadEnabled(false);
    // The controller may outlive this screen by a frame; it must not call back into it.
    if (remoteController != nullptr) remoteController->setControllerDelegate(nullptr);
    MyLayer::onExit();
}

void StartGame::onKeyDown(int code) {
    if (remoteController != nullptr) remoteController->addKeypadEvent(code);
}

void StartGame::onKeyUp(int code) {
    if (remoteController != nullptr) remoteController->addKeypadEvent(code);
}

void StartGame::executeKeyPadEvent(int code) {
    if (remoteController == nullptr) return;
    const fw::Vec2 point = remoteController->getTouchWorldPosition();
    if (code == RemoteKeyCode::kSelectPressed) {
        handleTouchBegan(point);
    } else if (code == RemoteKeyCode::kSelectReleased) {
        handleTouchEnded(point);
    }
}

void StartGame::getCursorTargets(std::vector<CursorTarget>& out) {
    if (!isTouchEnabled() || photoPanelOpen || tipPanel != nullptr) return;
    for (fw::Sprite* sprite : {localPortrait, backButton, leaderboardButton, goButton}) {
        if (sprite) out.push_back({sprite, fw::Rect(fw::Vec2(), sprite->getContentSize())});
    }
}

bool StartGame::getIsOnTouchableSprite() {
    if (!isTouchEnabled() || photoPanelOpen || tipPanel != nullptr) return false;
    if (remoteController == nullptr) return false;
    const fw::Vec2 point = remoteController->getTouchWorldPosition();
    return hit(localPortrait, point) || buttonAt(point) != nullptr;
}

// ---- leaving ----

void StartGame::leaveTo(int target, bool white) {
    fw::Scene* next = LocalLists::scene();
    if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(LocalLists::kLayerTag))) lists->setToScene(target);
    const fw::Color3B colour = white ? fw::Color3B(255, 255, 255) : fw::Color3B(0, 0, 0);
    fw::Director::getInstance().replaceScene(fw::TransitionFade::create(1.0f, next, colour));
}

void StartGame::goInGame() {
    leaving = true;
    setTouchEnabled(false);
    unscheduleAllSelectors();
    goButton->setDisplayFrameWithName("btn_go.png");
    AdBanner::destroy();
    if (!noShowInterstitial(modeType)) return;  // the interstitial screen starts the game later
    Players* players = Players::sharedPlayers();
    players->localplayerRankCheck();
    players->setNewHighscore(0);
    leaveTo(3, false);
}

void StartGame::goMainMenu() {
    leaving = true;
    setTouchEnabled(false);
    unscheduleAllSelectors();
    AdBanner::destroy();
    leaveTo(4, true);
}

void StartGame::scrollPlayerListEnd() {
    if (listContainer == nullptr) return;
    const float c = listContainer->getPositionY();
    const float bottom = -8.0f * rowUnit;
    float target = 0.0f;
    float durationSec = 0.0f;
    if (c >= bottom) {
        target = bottom - 1.0f;
        durationSec = std::abs(c - bottom) / 50.0f;
    } else {
        target = 6.0f;
        durationSec = std::abs(c - 5.0f) / 50.0f;
    }
    listContainer->runAction(fw::Sequence::create(
        fw::MoveTo::create(durationSec, fw::Vec2(listContainer->getPositionX(), target)), fw::DelayTime::create(1.0f),
        fw::CallFunc::create([this] { scrollPlayerListEnd(); })));
}

void StartGame::fitCoinLabel() {
    if (coin == nullptr || coinLabel == nullptr) return;
    // A large balance is drawn smaller so that it stays on the plate beside the coin.
    const fw::Size& plate = coin->getContentSize();
    const float room = plate.width - plate.height;
    const float width = coinLabel->getContentSize().width;
    coinLabel->setScale(width > room && width > 0.0f ? room / width : 1.0f);
}

// ---- the advert thanks ----

void StartGame::showAdmobThanks() {
    // The banner the player clicked has done its work; it would only cover the panel's button.
    AdBanner::destroy();
    fw::Layer* content = getContentLayer();
    content->removeChildByTag(kThanksPanelTag);
    fw::Sprite* panel = frameSprite("help_frame.png");
    panel->setPosition(VisibleRect::center());
    if (Helper::getIsAndroidTV()) panel->setScale(2.0f);
    content->addChild(panel, 3, kThanksPanelTag);
    const fw::Size size = panel->getContentSize();
    fw::LabelTTF* text = fw::LabelTTF::create(QRNLocalizedString::getStringByKey("AD_AFTER"), kTrueTypeFont,
                                              24.0f / DefinePictureName::fontSizeScale);
    text->setPosition(fw::Vec2(size.width / 2.0f, size.height * 124.0f / 244.0f));
    panel->addChild(text);
    const std::string caption = QRNLocalizedString::getStringByKey("ALERT_CANCELBUTTONTITLE");
    fw::MenuItemSprite* button = fw::MenuItemSprite::create(
        captionedButton("tip_btn.png", caption), captionedButton("tip_btn_press.png", caption),
        [this, panel](fw::Ref* sender) {
            SoundManager::sharedInstance()->playEffectBTNOther();
            if (remoteController != nullptr) {
                remoteController->getMenuController()->removeMenuByItem(static_cast<fw::MenuItem*>(sender));
            }
            panel->removeFromParent();
        });
    fw::Menu* menu = fw::Menu::create(button);
    menu->setPosition(fw::Vec2(size.width / 2.0f, size.height * 38.0f / 244.0f));
    panel->addChild(menu);
    // On a TV box the remote's cursor must be able to reach the button.
    if (remoteController != nullptr) remoteController->getMenuController()->addMenuItems(menu);
    if (coinLabel != nullptr) coinLabel->setString(format("%d", Score::sharedScore()->getCoin()));
    fitCoinLabel();
}
