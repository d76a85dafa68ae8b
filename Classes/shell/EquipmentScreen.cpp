#include "shell/EquipmentScreen.h"

#include <cstdio>

#include "shell/ConclusionScreen.h"
#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "services/GoogleAnalytics.h"
#include "shell/LevelScreen.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

using namespace eng;

namespace {
struct Place {
    Vec2 picture, name;
};

// Two columns of three rows, left column first. Experiment 1's own
// placement; the other two-column experiments share it.
const Place kTwoColumns[6] = {
    {{174.45f, 502.68f}, {346.31f, 506.73f}}, {{186.45f, 327.98f}, {335.28f, 333.01f}},
    {{177.53f, 161.32f}, {341.28f, 150.29f}}, {{617.87f, 492.71f}, {807.56f, 476.74f}},
    {{623.87f, 290.05f}, {767.68f, 288.10f}}, {{613.82f, 136.35f}, {806.59f, 133.35f}},
};
// Left-anchored names (experiments 6 and 8 to 12) start right of the picture.
const Place kTwoColumnsLeftNames[6] = {
    {{180.0f, 503.0f}, {262.0f, 503.0f}}, {{180.0f, 328.0f}, {262.0f, 328.0f}},
    {{180.0f, 161.0f}, {262.0f, 161.0f}}, {{625.0f, 503.0f}, {707.0f, 503.0f}},
    {{625.0f, 328.0f}, {707.0f, 328.0f}}, {{625.0f, 161.0f}, {707.0f, 161.0f}},
};
// Experiment 7 has nine items in three columns (4, 4 and 1).
const Place kThreeColumns[9] = {
    {{133.0f, 548.64f}, {196.5f, 548.64f}},  {{133.0f, 409.86f}, {196.5f, 409.86f}},
    {{133.0f, 287.0f}, {196.5f, 282.1f}},    {{133.0f, 143.0f}, {196.5f, 141.38f}},
    {{451.0f, 548.64f}, {531.94f, 548.64f}}, {{451.0f, 409.86f}, {531.94f, 409.86f}},
    {{451.0f, 287.0f}, {531.94f, 282.1f}},   {{451.0f, 143.0f}, {531.94f, 141.38f}},
    {{768.0f, 548.64f}, {833.5f, 548.64f}},
};

const Place& placeOf(int phase, int index) {
    if (phase == 7) return kThreeColumns[index];
    if (phase >= 6) return kTwoColumnsLeftNames[index];
    return kTwoColumns[index];
}
}  // namespace

std::vector<const char*> EquipmentScreen::equipmentNames(int phase) {
    switch (phase) {
        case 1: return {"Balloon", "Bowl", "Cutter", "Plastic Bottle", "Water", "Food Coloring"};
        case 3: return {"Cutter", "Bottle", "Rubber Band", "Liquid Soap", "Fabric"};
        case 5: return {"Bowl With Water", "Compass", "Cork", "Magnet", "Needle"};
        case 6: return {"Glue", "Magnet", "Paper", "Pin", "Thread", "Wooden Stand"};
        case 7:
            return {"Air Pump", "Balloon", "Lid", "Drill", "Bottle",
                    "Screwdriver", "Straw", "Tape", "Water Jug"};
        case 8: return {"Bowl", "Clay Boat", "Clay Lump", "Tongs", "Water"};
        case 9: return {"Cardboard", "Cutter", "Piece of Mesh", "Plastic Bottle", "Rubber Band", "Water Jug"};
        case 10: return {"Dry Yeast", "Cap With Hole", "Hydrogen Peroxide", "Jar", "Lighter", "Pasta"};
        case 11: return {"Wooden Stick", "Table Fan", "Glue", "Paper", "Pin", "Scissors"};
        case 12: return {"Lid", "Dropper", "Bottle", "Water Bowl"};
        default: return {};
    }
}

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
    if (LanguageID == 3 || LanguageID == 4 || LanguageID == 5) heading_->setFontSize(20);
    addChild(heading_);

    const std::vector<const char*> names = equipmentNames(phase);
    for (size_t i = 0; i < names.size(); ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "Phase%d_Equip_%d.png", phase, static_cast<int>(i) + 1);
        Sprite* picture = Sprite::create(file);
        picture->setScale(designScale());
        picture->setPosition(10000, 100000);
        addChild(picture);
        pictures_.push_back(picture);

        Label* name = Label::create("", "Arial", 30);
        windowStretch(name);
        name->setColor(Color3B(245, 215, 137));
        name->setPosition(designPoint(506.97f, 691.39f));
        if (phase >= 6) name->setAnchorPoint(Vec2(0, 0.5f));
        addChild(name);
        names_.push_back(name);
    }
    for (size_t i = 0; i < names.size(); ++i) names_[i]->setString(names[i]);
    applyFontRules(phase);
    for (size_t i = 0; i < names.size(); ++i) {
        const Place& place = placeOf(phase, static_cast<int>(i));
        pictures_[i]->setPosition(designPoint(place.picture.x, place.picture.y));
        names_[i]->setPosition(designPoint(place.name.x, place.name.y));
    }

    nextButton_ = MenuItem::create("Setting_Previous.png", "Setting_Previous.png",
                                   [this](Node* sender) { ActionOnNext(sender); });
    nextButton_->setScale(designScale());
    nextButton_->setTag(kNextTag);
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

void EquipmentScreen::applyFontRules(int phase) {
    auto size = [this](int item, float points) {
        if (item >= 1 && item <= static_cast<int>(names_.size())) names_[item - 1]->setFontSize(points);
    };
    const int lang = LanguageID;
    if ((phase == 7 || phase == 9 || phase == 10 || phase == 11 || phase == 12) && lang == 4) {
        for (Label* name : names_) name->setFontSize(20);
    }
    switch (phase) {
        case 1:
            size(6, lang == 1 ? 20 : 25);
            break;
        case 6:
            if (lang == 3 || lang == 4) size(6, 20);
            break;
        case 7:
            if (lang == 1 || lang == 2) {
                size(1, 20);
                size(3, 20);
            }
            if (lang == 2) {
                size(4, 20);
                size(9, 20);
            }
            if (lang == 3 || lang == 4) size(9, 15);
            break;
        case 12:
            if (lang == 1) size(1, 20);
            break;
        default:
            break;
    }
}

void EquipmentScreen::ActionOnNext(Node*) {
    AudioEngine::get()->playEffect("Other button.mp3");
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

void EquipmentScreen::recordTouch(const TouchSet& touches) {
    if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void EquipmentScreen::touchesBegan(const TouchSet& touches) { recordTouch(touches); }
void EquipmentScreen::touchesMoved(const TouchSet& touches) { recordTouch(touches); }
void EquipmentScreen::touchesEnded(const TouchSet& touches) {
    recordTouch(touches);
    log("\n%1f*POSX,%1f*POSY", touchPoint_.x, touchPoint_.y);
}
