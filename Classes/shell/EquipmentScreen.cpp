/*
 * Shows the equipment of experiment RunningPhase as pictures with names and leads on to
 * ConclusionScreen. init first creates a picture and a label for each name in the LevelTable row,
 * then sets texts, font sizes and positions in separate passes over the finished lists. The arrow
 * disables its menu and changes the scene after a short wait, while the Back key fades to the
 * level screen. Without a table row the background, heading and arrow still appear.
 */
#include "shell/EquipmentScreen.h"

#include <algorithm>
#include <cstdio>

#include "shell/ConclusionScreen.h"
#include "services/DesignSpace.h"
#include "experiments/LevelTable.h"
#include "services/GameState.h"
#include "services/GoogleAnalytics.h"
#include "shell/LevelScreen.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

using namespace eng;

EquipmentScreen* EquipmentScreen::create() { return createAutoreleased<EquipmentScreen>(); }

Scene* EquipmentScreen::scene() { return sceneWithLayer<EquipmentScreen>(); }

bool EquipmentScreen::init() {
    if (!Layer::init()) return false;
    const int phase = RunningPhase;
    log("Running Phase 1::%d", phase);
    GoogleAnalytics::send(this, "EquipmentScreen");

    scheduleOnce(&EquipmentScreen::EnabledKeyBack, 2.0f);
    setTouchEnabled(true);
    AudioEngine::get()->stopAllEffects();

    background_ = Sprite::create("Equipment_Ipad-BG.png");
    background_->setPosition(designPoint(512, 384));
    windowStretch(background_);
    addChild(background_);

    heading_ = Label::create("Equipment we used in this experiment", "Cambria", 30);
    windowStretch(heading_);
    heading_->setPosition(designPoint(506.97f, 691.39f));
    heading_->setColor(Color3B(74, 4, 3));
    // In the order of the language table these are Spanish, Russian and Korean, which get a
    // 20-point heading instead of 30.
    if (LanguageID == 3 || LanguageID == 4 || LanguageID == 5) heading_->setFontSize(20);
    addChild(heading_);

    const LevelTable::Row* level = LevelTable::ofExperiment(phase);
    // A missing row gives an empty list, so the loops below don't run and level is never
    // dereferenced while null.
    const std::vector<const char*> names = level ? level->equipment : std::vector<const char*>();
    for (size_t i = 0; i < names.size(); ++i) {
        char file[32];
        // File numbers start at 1 and indexes at 0: the first item of experiment 3 is
        // Phase3_Equip_1.png.
        std::snprintf(file, sizeof file, "Phase%d_Equip_%d.png", phase, static_cast<int>(i) + 1);
        Sprite* picture = Sprite::create(file);
        picture->setScale(designScale());
        // Parked far outside the window until the placing loop runs; a picture without a place in
        // the layout stays out of sight.
        picture->setPosition(10000, 100000);
        addChild(picture);
        pictures_.push_back(picture);

        Label* name = Label::create("", "Arial", 30);
        windowStretch(name);
        name->setColor(Color3B(245, 215, 137));
        name->setPosition(designPoint(506.97f, 691.39f));
        // With the anchor on the left edge, the x of a place is where the name begins instead of
        // its middle, so names of different lengths line up.
        if (level->layout->namesFromTheLeft) name->setAnchorPoint(Vec2(0, 0.5f));
        addChild(name);
        names_.push_back(name);
    }
    for (size_t i = 0; i < names.size(); ++i) names_[i]->setString(names[i]);
    // Runs only once all labels exist, because a rule may address any item by its number.
    if (level) applyNameSizes(*level);
    // Stops at the shorter list: with 7 names and 6 places, six items are positioned.
    for (size_t i = 0; i < names.size() && i < level->layout->places.size(); ++i) {
        const LevelTable::Place& place = level->layout->places[i];
        pictures_[i]->setPosition(designPoint(place.picture.x, place.picture.y));
        names_[i]->setPosition(designPoint(place.name.x, place.name.y));
    }

    nextButton_ = MenuItem::create("Setting_Previous.png", "Setting_Previous.png",
                                   [this](Node* sender) { ActionOnNext(sender); });
    nextButton_->setScale(designScale());
    nextButton_->setTag(kNextTag);
    // Half a turn makes the picture of the previous button serve as the arrow forward.
    nextButton_->setRotation(180);
    nextButton_->setPosition(designPoint(937.26f, 686.37f));
    nextMenu_ = Menu::createWithItems({nextButton_});
    nextMenu_->setPosition(0, 0);
    addChild(nextMenu_, 100);
    nextButton_->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));

    ScaleMyView_Init();
    schedulePerFrame(&EquipmentScreen::ScaleMyView);
    return true;
}

// Rules are applied in table order, so a later one overrides an earlier one: 24 points for item 0,
// then 18 for item 2, leaves the second name at 18 and the others at 24. Item 0 means all names,
// an empty language list matches every language, and item numbers beyond the list are ignored.
void EquipmentScreen::applyNameSizes(const LevelTable::Row& level) {
    for (const LevelTable::NameSize& rule : level.nameSizes) {
        const std::vector<int>& languages = rule.languages;
        if (!languages.empty() && std::find(languages.begin(), languages.end(), LanguageID) == languages.end()) continue;
        if (rule.item == 0) {
            for (Label* name : names_) name->setFontSize(rule.points);
        } else if (rule.item >= 1 && rule.item <= static_cast<int>(names_.size())) {
            names_[rule.item - 1]->setFontSize(rule.points);
        }
    }
}

void EquipmentScreen::ActionOnNext(Node*) {
    AudioEngine::get()->playEffect("Other button.mp3");
    // Disabled before the wait of 0.3 seconds, so that a second tap can't schedule another scene
    // change.
    nextMenu_->setEnabled(false);
    scheduleOnce(&EquipmentScreen::Navigation, 0.3f);
}

void EquipmentScreen::Navigation(float) { Director::get()->replaceScene(ConclusionScreen::scene()); }

void EquipmentScreen::EnabledKeyBack(float) { setKeypadEnabled(true); }

void EquipmentScreen::keyBackClicked() {
    AudioEngine::get()->stopAllEffects();
    Director::get()->replaceSceneWithFade(LevelScreen::scene(), 1.0f);
}

void EquipmentScreen::ScaleMyView_Init() { scaleMyViewInit(this, true, false); }

void EquipmentScreen::ScaleMyView(float) { scaleMyViewPerFrame(this); }

// Converts the first touch to layer coordinates; with no touches the last point is kept.
void EquipmentScreen::recordTouch(const TouchSet& touches) {
    if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void EquipmentScreen::touchesBegan(const TouchSet& touches) { recordTouch(touches); }
void EquipmentScreen::touchesMoved(const TouchSet& touches) { recordTouch(touches); }
void EquipmentScreen::touchesEnded(const TouchSet& touches) {
    recordTouch(touches);
    log("\n%1f*POSX,%1f*POSY", touchPoint_.x, touchPoint_.y);
}
