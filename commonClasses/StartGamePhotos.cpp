// The versus screen's portrait and name panel: picking one of the ten portraits and a name.
#include "StartGameSupport.h"

using namespace startgame;

// ---- portrait and name panel ----

void StartGame::showPhotosF() {
    SoundManager::sharedInstance()->playEffectVSPhotoB();
    // This flag sends touches to the panel and withholds the screen's own cursor targets until
    // shutShowPhotos clears it.
    photoPanelOpen = true;
    photoPanel = frameSprite("choose_head.png");
    const fw::Size panelSize = photoPanel->getContentSize();
    // At normal scale the panel hangs from the middle of the portrait: with the portrait at y 600
    // and a panel 280 high, its centre is at 460 and its top edge at 600.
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
        // Five heads to a row, the first five below and the rest above, since y grows upwards. For
        // k = 7 the head stands in column 2 of the upper row.
        head->setPosition(fw::Vec2(float(k % 5) * size.width + panelSize.width * 94.0f / 484.0f,
                                   float(k / 5) * size.height + panelSize.height * 119.0f / 280.0f));
        // The tag is the portrait number, 1 to 10; selectPhotoWithPoint finds the heads by it and
        // keeps it as the choice.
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

    fw::MenuItemSprite* close =
        fw::MenuItemSprite::create(frameSprite("btn_x.png"), frameSprite("btn_x_press.png"),
                                   fw::menuCallback(this, &StartGame::shutShowPhotos));
    const fw::Size itemSize = close->getContentSize();
    close->setPosition(fw::Vec2(itemSize.width, itemSize.height / 2.0f));
    fw::MenuItemSprite* ok =
        fw::MenuItemSprite::create(frameSprite("btn_ok.png"), frameSprite("btn_ok_press.png"),
                                   fw::menuCallback(this, &StartGame::saveChange));
    ok->setPosition(
        fw::Vec2(panelSize.width - ok->getContentSize().width, ok->getContentSize().height / 2.0f));
    fw::Menu* menu = fw::Menu::create(close, ok);
    menu->setPosition(fw::Vec2::zero());
    photoPanel->addChild(menu, 3);
    // The remote's menu controller learns of the two buttons here, so shutShowPhotos has to take
    // the menu out again.
    if (remoteController != nullptr) remoteController->getMenuController()->addMenuItems(menu);
}

// Only a preview: the portrait and the row change at once, but nothing is stored until saveChange
// runs. A point that misses the ten heads changes nothing.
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
        if (localRow != nullptr)
            setFrame(localRow->getChildByTag(kRowPortraitTag), format("head_you_%d_small.png", tag));
        return;
    }
}

// Serves both as cancel and as the last step of saveChange. It always puts savedPhoto back on
// show, so whether a choice survives depends on savedPhoto having been updated before the call.
void StartGame::shutShowPhotos(fw::Ref*) {
    if (!photoPanelOpen) return;
    photoPanelOpen = false;
    // The keyboard is closed while the field still exists; the field is a child of the panel and
    // goes with it.
    if (nameField != nullptr) nameField->closeIME();
    nameField = nullptr;
    if (photoPanel != nullptr && remoteController != nullptr) {
        // The menu must leave the remote's controller before the panel is removed, or the
        // controller would keep buttons that are gone from the screen.
        for (fw::Node* child : photoPanel->getChildren()) {
            if (auto* menu = dynamic_cast<fw::Menu*>(child))
                remoteController->getMenuController()->removeMenuItems(menu);
        }
    }
    if (photoPanel != nullptr) photoPanel->removeFromParent();
    photoPanel = nullptr;
    photoHighlight = nullptr;
    // Drops an unconfirmed pick, so the next opening starts from the stored portrait.
    selectedPhoto = savedPhoto;
    if (localPortrait != nullptr)
        localPortrait->setDisplayFrameWithName(format("head_you_%d.png", savedPhoto));
    if (localRow != nullptr)
        setFrame(localRow->getChildByTag(kRowPortraitTag), format("head_you_%d_small.png", savedPhoto));
}

void StartGame::saveChange(fw::Ref*) {
    Players* players = Players::sharedPlayers();
    players->changePhoto(selectedPhoto, modeType);
    // Must come before shutShowPhotos, which shows savedPhoto again and would otherwise undo the
    // choice. The value is held to 1 to 10, so 0 becomes 1 and 12 becomes 10.
    savedPhoto = clampPhoto(selectedPhoto);
    // The text is read before the panel closes, because closing clears nameField. Without a field
    // the name counts as empty, and only the portrait is stored.
    const std::string name = nameField != nullptr ? nameField->getText() : std::string();
    if (name.empty()) {
        // An emptied field keeps the name the player had: a row without a name is no choice.
        fw::log("versus: an empty name is not stored; the name stays \"%s\"",
                players->getLocalName().c_str());
    } else {
        setPortraitName(localPortrait, name);
        setLabel(localRow, kRowNameTag, name);
        players->changeLocalName(name);
    }
    shutShowPhotos();
}
