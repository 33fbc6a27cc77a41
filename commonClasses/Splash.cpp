/*
 * Shows the logo across the full window width and, through a delayed callback started in init,
 * replaces itself with the next scene.
 */
#include "Splash.h"

#include "Helper.h"
#include "InvokingJava.h"
#include "LocalLists.h"
#include "SoundManager.h"
#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "sprites/Sprite.h"

fw::Scene* Splash::scene() {
    fw::Scene* scene = fw::Scene::create();
    if (Splash* layer = Splash::create()) scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    return fw::createAutoreleased<Splash>();
}

bool Splash::init() {
    if (!fw::Layer::init()) return false;
    initRunTimes();
    SoundManager::sharedInstance();

    fw::Size win = fw::Director::getInstance().getWinSize();
    fw::Sprite* logo = fw::Sprite::create("logo/logo.png");
    logo->setPosition(fw::Vec2(win.width / 2.0f, win.height / 2.0f));
    float logoWidth = logo->getContentSize().width;
    // One factor for both directions keeps the picture's shape: a 1280-wide logo in a 640-wide
    // window gets 0.5. The test avoids dividing by zero.
    if (logoWidth > 0.0f) logo->setScale(win.width / logoWidth);
    addChild(logo);
    logo->runAction(fw::Sequence::create(fw::DelayTime::create(kLogoSec),
                                         fw::CallFunc::create([this] { replaceToMainMenu(); })));
    return true;
}

void Splash::replaceToMainMenu() {
    if (canShowGMG()) InvokingJava::startMoreGames(0);
    fw::Scene* next = LocalLists::scene();
    // The target is set before the director receives the scene. Without a LocalLists child under
    // tag 1 the cast gives null and the scene is still shown, with no target set here.
    if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(1))) lists->setToScene(1);
    fw::Director::getInstance().replaceScene(fw::TransitionFade::create(1.0f, next, fw::Color3B::black()));
}
