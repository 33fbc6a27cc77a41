/*
 * Builds the versus screen from the local player's place in the list and the pending score held by
 * Players. scene makes the layer and calls initWith, which loads the picture sheets, picks a path
 * by the sign of the pending score, and runs the loaders in a fixed order. loadSprite comes first
 * because it sets the frames, the row unit and the list window that the later loaders measure
 * against. The labels are created with tags, so later updates can find them on their portrait or
 * row. Places count from 1 while getPlayer counts from 0, hence the offsets throughout.
 */
#include "StartGame.h"

#include "StartGameSupport.h"

using namespace startgame;

StartGame* StartGame::runningOne = nullptr;

fw::Scene* StartGame::scene(int modeType) {
    fw::Scene* scene = fw::Scene::create();
    if (StartGame* layer = StartGame::create()) {
        // create alone leaves the layer without pictures or list; initWith does the building and
        // needs the mode, so it runs before the layer joins the scene.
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
    // The pointer is cleared only if it still names this screen. When a newer versus screen has
    // been built before this one is destroyed, the pointer already belongs to the newer one and
    // must stay.
    if (runningOne == this) runningOne = nullptr;
    fw::TextureCache::getInstance()->removeAllTextures();
}

bool StartGame::initWith(int mode) {
    modeType = mode;
    screenSize = fw::Director::getInstance().getWinSize();

    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    // The frame cache is emptied and then filled with this screen's sheets. The loaders ask for
    // pictures by frame name, so these sheets must be in place before build runs.
    frames->removeSpriteFrames();
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNhelpFrame);
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNstartGame);
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNwaterWeeds);
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNeffectGray);
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNeffectScore);
    // One background sheet is loaded for the screen shape. loadSprite asks for splash_bg.png in
    // each case, so each of the three sheets has to supply a frame of that name.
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
    // The order matters: loadSprite creates frameMid, frameUp, rowUnit and scrollView, which
    // loadUpData and loadMidData use without a null test. The weeds go in after the list window so
    // that they draw over it.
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
        // The request began before this screen existed, so it may already be finished; that state
        // gets the loading bar too, and its polling then reads the result.
        if (state == kRetrieveRunning || state == kRetrieveFinished) addLoadingBar();
    } else if (pending > 0) {
        // Place 1 is index 0, so the local player's stored record sits at place − 1.
        const long long best = players->getPlayer(players->getLocalPRankInLocal() - 1).scores;
        if (pending > best) {
            // Build first, update second. The labels copy the scores when they are created, so the
            // screen starts with the old record and changeTheHeighScore can then show the change
            // to the new one.
            build();
            players->updateLocalplayerData();
            changeTheHeighScore();
        } else {
            tishitype(7);
            // The scores are requested before the list is built, and the bar is added only if the
            // request is still running afterwards.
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
    // Set after the building, so that code reaching the screen through this pointer finds its
    // frames, rows and portraits in place.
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
    // Two parents are in use. The background, middle frame, list and weeds are children of this
    // layer and get their own scale; the top and bottom frames, coin and buttons go into the
    // content layer without one. Positions in the two are therefore not compared directly, as
    // placeListWindow shows.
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
    // Half the height of one list row, in the middle frame's own unscaled points: a frame 556 high
    // gives 556 × 100 / 556 × 0.5 = 50. Rows lie two units apart, so lengths on screen need the
    // scale factor as well.
    rowUnit = frameMid->getContentSize().height * 100.0f / 556.0f * 0.5f;

    frameUp = frameSprite("frame_up.png");
    // Heights are shares of a 1024-high layout. On a screen 960 high, 833 / 1024 gives about 781
    // before the banner shift.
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
    // Measured from the bottom frame, so the coin and the three buttons sharing this height follow
    // the frame when the banner shifts it.
    const float coinY = deviceType2 ? frameDown->getPositionY() - 5.0f
                                    : frameDown->getPositionY() - frameDown->getContentSize().height * 10.0f / 152.0f;
    coin->setPosition(fw::Vec2(screenSize.width / 2.0f, coinY));
    content->addChild(coin, 0);
    coinLabel = fw::LabelBMFont::create(format("%d", Score::sharedScore()->getCoin()), DefinePictureName::sQRNfontScore);
    const fw::Size& coinSize = coin->getContentSize();
    // Fractions of the coin picture, so the number keeps its spot at another picture size: a
    // picture 354 wide puts it at x = 206.
    coinLabel->setPosition(fw::Vec2(coinSize.width * 103.0f / 177.0f, coinSize.height * 22.0f / 55.0f));
    coin->addChild(coinLabel, 0);
    fitCoinLabel();

    goButton = frameSprite("btn_go.png");
    // The buttons are placed outward from the coin: go from its right side, leaderboard from its
    // left, and back from the leaderboard button. Each needs its neighbour's position set first.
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

    // Comes last because it measures the boxes of all three frames.
    placeListWindow();
}

void StartGame::placeListWindow() {
    // The list window: the lower ten row units of the middle frame, scaled like the frame. The top
    // and bottom frames are drawn over the middle one; a window reaching under them would hide its
    // first or last row at every scroll position, so it starts above the bottom frame and ends
    // below the top one.
    const float minScale = Resources::minScaleFactor;
    const fw::Rect mid = frameMid->getBoundingBox();
    // The top and bottom frames belong to the content layer, so their boxes go through world space
    // into this layer's space before being compared with the middle frame.
    auto inScreenLayer = [this](fw::Node* node) {
        fw::Rect box = worldBox(node);
        return getWorldToNodeTransform().apply(box);
    };
    const fw::Rect up = inScreenLayer(frameUp);
    const fw::Rect down = inScreenLayer(frameDown);
    float bottom = mid.getMinY();
    // The top is taken from the frame's own lower edge, before that edge is raised below. With a
    // unit of 50, a scale of 0.5 and a lower edge at 100, it is 100 + 10 × 50 × 0.5 = 350.
    float top = bottom + 10.0f * rowUnit * minScale;
    // A frame trims the window only when its edge falls strictly inside it, so the height cannot
    // become zero or negative through trimming. Continuing the example, a bottom frame ending at
    // 120 and a top frame starting at 330 leave 120 to 330.
    if (down.getMaxY() > bottom && down.getMaxY() < top) bottom = down.getMaxY();
    if (up.getMinY() < top && up.getMinY() > bottom) top = up.getMinY();
    // Divided by the scale because the view is scaled again below: (330 − 120) / 0.5 = 420 points.
    const float heightPoints = (top - bottom) / minScale;

    scrollView = ScrollViewLayer::createWithSize(fw::Size(frameMid->getContentSize().width, heightPoints));
    addChild(scrollView, 0);
    if (fw::ScrollView* view = scrollView->getScrollView()) {
        view->setScale(minScale);
        const fw::Vec2 corner(mid.getMinX(), bottom);
        view->setPosition(corner);
        // A layer scales about its middle; move it so its scaled lower-left corner lands on the corner.
        const fw::Vec2 drawn = view->getBoundingBox().origin;
        // The drawn offset is taken off once more. A view 640 wide at scale 0.5 is drawn 160 to
        // the right of its position, so placing it 160 to the left brings the edge onto the
        // corner.
        view->setPosition(corner + (corner - drawn));
    }
}

void StartGame::loadWaterWeeds() {
    const float minScale = Resources::minScaleFactor;
    fw::Sprite* weeds = frameSprite("waterweeds_1.png");
    weeds->setScale(minScale);
    // Five points are taken off half the height before scaling, which sinks the lower edge of the
    // picture slightly below the screen.
    weeds->setPosition(
        fw::Vec2(screenSize.width / 2.0f, (weeds->getContentSize().height / 2.0f - 5.0f) * minScale));
    // Over the list, under the frames and buttons: on the SD set the bottom frame reaches down
    // into the weeds, which must not cover the buttons.
    addChild(weeds, 0);
    weeds->runAction(fw::RepeatForever::create(fw::Animate::create(numberedAnimation("waterweeds_%d.png", 1, 6, 0.1f))));
}

void StartGame::setPortraitName(fw::Sprite* portrait, const std::string& name) {
    if (portrait == nullptr) return;
    // The label is the portrait's child and the plate is the label's child, both under the same
    // tag. If the label is missing nothing changes.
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
            // Example: a name 222 wide and 30 high is 240 with padding. On a portrait 200 wide the
            // limit is 180, so fit is 0.75. A short name sets the scale back to 1 after a long
            // one.
            const float fit = padded > widest ? widest / padded : 1.0f;
            label->setScale(fit);
            // The plate inherits the label's scale. A plate 300 wide gets 240 / 300 = 0.8 and is
            // drawn 300 × 0.8 × 0.75 = 180 wide, the limit. Its height is divided by fit so that
            // shrinking the name leaves it unchanged.
            plate->setScaleX(std::min(padded, plateWidth) / plateWidth);
            plate->setScaleY(1.0f / fit);
        }
    }
}

void StartGame::loadUpData() {
    Players* players = Players::sharedPlayers();
    const int place = players->getLocalPRankInLocal();
    const _Player local = players->getPlayer(place - 1);
    // The opponent is one place above: place 5 reads index 3. At place 1 the index would be −1 and
    // is held at 0.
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
        // Called after both the label and its plate are attached, since setPortraitName looks them
        // up by tag.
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
        // The negative order draws the bar behind its portrait, while the text added by bmLabel at
        // 0 stays in front.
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
    // Here the level has the upper bar and the score the lower, the reverse of the local side.
    // Code that updates them must go by the tags, not the positions.
    bmLabel(opponentPortrait, levelText(opponent.level), -30.0f, 140.0f, kPortraitLevelTag);
    bmLabel(opponentPortrait, scoreText(opponent.scores), -51.0f, 40.0f, kPortraitScoreTag);
}

void StartGame::loadMidData() {
    Players* players = Players::sharedPlayers();
    const int place = players->getLocalPRankInLocal();
    fw::Node* container = fw::Node::create();
    // Nine rows of two units each. Row i is centred at 19 − 2i units, so place 1 sits at 17 and
    // place 9 at 1, each one unit from its end of the container.
    container->setContentSize(fw::Size(frameMid->getContentSize().width, 18.0f * rowUnit));
    // Cleared before the loop because a row is stored only when its place matches; at place 1 no
    // row matches the opponent and the pointer stays null.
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
        // The offset runs from view height minus list height up to 0. With a unit of 50 the list
        // is 900 high; in a view of 450, place 5 gives 225 − 450 = −225 and is centred. Place 9
        // gives 175 and is held at 0, place 1 gives −625 and is held at −450.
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
    // The title is the one part of the row added without a tag.
    row->addChild(title, 0);

    fw::LabelBMFont* score = fw::LabelBMFont::create(scoreText(player.scores), DefinePictureName::sQRNfontScore);
    score->setPosition(onRow(row, 413.0f, 17.0f));
    row->addChild(score, 0, kRowScoreTag);
}
