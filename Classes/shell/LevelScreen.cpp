/*
 * Shows the levels as pages of a ScrollLayer, with one button per LevelTable row, and starts the
 * level that is tapped. init resets the shared screen flags, informs the host and may scroll to
 * the page that belongs to RunningPhase. A tap sets RunningPhase and disables the buttons; half a
 * second later Navigation waits for the experiment's assets and then opens EquipmentScreen.
 * isOpenMultiLanguage marks that a level has been chosen, which changes what the Back key does. A
 * separate timer drops a leaf every second.
 */
#include "shell/LevelScreen.h"

#include <cstdio>
#include <string>

#include "services/DesignSpace.h"
#include "experiments/LevelTable.h"
#include "shell/EquipmentScreen.h"
#include "services/GameState.h"
#include "services/GoogleAnalytics.h"
#include "shell/MainScreen.h"
#include "kit/ParticleSetup.h"
#include "shell/ScrollLayer.h"
#include "services/demoClass.h"
#include "engine/Action.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace eng;

namespace {
// Dividing by 2 to the power of 32 gives values from 0 up to but not including 1: 2147483648
// becomes 0.5, and the largest input stays just below 1.
double unitRandom() { return Random::get()->next32() / 4294967296.0; }
}  // namespace

LevelScreen* LevelScreen::create() { return createAutoreleased<LevelScreen>(); }

void LevelScreen::fadeIn() {
    Director* director = Director::get();
    // Checked before scene() is called, so repeated Back presses during a switch or fade don't
    // build further level screens.
    if (director->isSwitchPending() || director->isFading()) return;
    director->replaceSceneWithFade(scene(), 1.0f);
}

Scene* LevelScreen::scene() { return sceneWithLayer<LevelScreen>(); }

// The leaf falls for two seconds and is then handed to landed, which has to remove it; nothing
// here does, and leaves would otherwise pile up under the parent.
void LevelScreen::dropLeaf(Node* parent, const std::function<void(Node*)>& landed) {
    const bool odd = Random::get()->next32() & 1u;
    Sprite* leaf = Sprite::create(odd ? "leaf-particle.png" : "leaf-particle2.png");
    if (!odd) leaf->setTag(1);
    leaf->setScale(designScale());
    leaf->setPosition(static_cast<float>(unitRandom() * winW()), winH());
    parent->addChild(leaf, 10);
    // The target is below the bottom edge and scales with the window: y is -200 at a height of 768
    // and -400 at 1536.
    const Vec2 ground(static_cast<float>(unitRandom() * winW()), -200 * winH() / 768);
    leaf->runAction(Sequence::create({Spawn::create({RotateBy::create(2.0f, 720), MoveTo::create(2.0f, ground)}),
                                      CallN::create(landed)}));
}

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    // Has to come before the schedule calls further down, since it would cancel them too.
    unscheduleAllCallbacks();
    isOpenMultiLanguage = false;
    log("Running Phase::%d", RunningPhase);
    GoogleAnalytics::send(this, "LEVEL_SCREEN");

    isRunningConclusion = false;
    AudioEngine::get()->stopAllEffects();
    demoClass::ZELPromotion_ShowHomeScreenPopup(false);
    AudioEngine::get()->stopAllEffects();

    scheduleOnce(&LevelScreen::EnabledKeyBack, 2.0f);
    setTouchEnabled(true);

    demoClass::ZELPromotion_ShowMoreButton();
    demoClass::ShowIadFullScreenAd();
    demoClass::ZELPromotion_ShowHomeScreenPopup(false);

    background_ = Sprite::create("MainScreen_bg_Ipad.png");
    background_->setPosition(designPoint(512, 384));
    windowStretch(background_);
    addChild(background_);

    std::vector<MenuItem*> buttons;
    for (const LevelTable::Row& level : LevelTable::rows()) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "Leve_%d.png", level.page);
        MenuItem* button = MenuItem::create(picture, picture, [this](Node* sender) { ActionOnLevel(sender); });
        button->setScale(designScale());
        // Page 1 gets kFirstLevelTag itself, page 2 the next number and so on; ActionOnLevel
        // subtracts the same offset to recover the page.
        button->setTag(kFirstLevelTag - 1 + level.page);
        levels_.push_back(button);
        buttons.push_back(button);
    }
    scroller_ = ScrollLayer::create(buttons, Rect(0, 0, winW(), winH()));
    addChild(scroller_);
    log("value of Running Phase in level screen is %d", RunningPhase);

    // A nonzero value leaves the scroller where it starts for this visit. It is reset to 0
    // afterwards, so the next visit goes by RunningPhase again unless the value is set once more.
    if (isScrollLayerFirstTime == 0) {
        // One past the last level (after its conclusion) shows the last level.
        const int last = LevelTable::rows().back().experiment;
        if (RunningPhase == last + 1) RunningPhase = last;
        if (RunningPhase == 1) {
            log("in if level condition");
        } else {
            log("in esle if level condition");
        }
        scroller_->moveToPage(LevelTable::pageOnArrival(RunningPhase));
    }
    isScrollLayerFirstTime = 0;

    particles_ = ParticleSetup::create();
    addChild(particles_, 100);

    previousButton_ = MenuItem::create("Setting_Previous.png", "Setting_Previous.png",
                                       [this](Node* sender) { ActionOnButton(sender); });
    previousButton_->setTag(kPreviousTag);
    previousButton_->setScale(designScale());
    previousButton_->setPosition(designPoint(75, 678.4243f));
    previousButton_->runAction(RepeatForever::create(RotateBy::create(3.0f, 360)));
    buttonMenu_ = Menu::createWithItems({previousButton_});
    buttonMenu_->setPosition(0, 0);
    addChild(buttonMenu_, 1000);

    // With this flag off, the ConclusionScreen that follows the equipment opens as an instruction.
    isOpenConclusion = false;
    isOpenMultiLanguage = false;
    // A fall lasts two seconds and a new leaf starts each second, so about two are in the air at a
    // time.
    schedule(&LevelScreen::LeafAnimation, 1.0f);

    ScaleMyView_Init();
    schedulePerFrame(&LevelScreen::ScaleMyView);
    return true;
}

void LevelScreen::ActionOnLevel(Node* sender) {
    AudioEngine::get()->playEffect("Other button.mp3");
    // A tag of kFirstLevelTag + 2 gives 3. This is a page number; the experiment comes from the
    // row found for that page.
    const int level = sender->getTag() - (kFirstLevelTag - 1);
    // Only the button of the page in view leads on.
    const LevelTable::Row* chosen = LevelTable::onPage(level);
    if (!chosen || scroller_->currentPage() != level) return;
    RunningPhase = chosen->experiment;
    // With the buttons off, another tap during the half-second wait can't change RunningPhase or
    // start a second navigation.
    disabledLevel();
    isOpenMultiLanguage = true;
    scheduleOnce(&LevelScreen::Navigation, 0.5f);
    particles_->ShowParticle(false, designPoint(512, 384), 0);
}

void LevelScreen::ActionOnButton(Node* sender) {
    if (sender->getTag() != kPreviousTag) return;
    // Stopping comes first, as the other order would cut off the click.
    AudioEngine::get()->stopAllEffects();
    AudioEngine::get()->playEffect("Other button.mp3");
    scheduleOnce(&LevelScreen::NavigationToHome, 0.3f);
}

void LevelScreen::Navigation(float) {
    demoClass::ZELPromotion_HideMoreButton();
    // On the page the experiment's pictures and sounds may still be on
    // their way (the page shows how far): the level starts once they are
    // in, unless the child has left this screen meanwhile.
    RefPtr<Scene> here(Director::get()->getRunningScene());
    // For RunningPhase 4 this waits for "Experiment4". The callback holds a counted reference to
    // the scene, so that scene's address can't be reused by a newer one and the comparison stays
    // reliable. If another scene is running or a switch is pending by then, the callback does
    // nothing.
    Assets::whenReady("Experiment" + std::to_string(RunningPhase), [here] {
        Director* director = Director::get();
        if (director->getRunningScene() == here.get() && !director->isSwitchPending())
            director->replaceScene(EquipmentScreen::scene());
    });
}

void LevelScreen::NavigationToHome(float) { Director::get()->replaceScene(MainScreen::scene()); }

void LevelScreen::disabledLevel() {
    for (MenuItem* button : levels_) button->setEnabled(false);
}

void LevelScreen::LeafAnimation(float) {
    dropLeaf(this, [this](Node* leaf) { RemoveLeaf(leaf); });
}

// Called from the last step of the leaf's own action sequence, after it has left the window.
void LevelScreen::RemoveLeaf(Node* leaf) { leaf->removeFromParentAndCleanup(true); }

void LevelScreen::EnabledKeyBack(float) { setKeypadEnabled(true); }

void LevelScreen::keyBackClicked() {
    // The first press after choosing a level only clears the flag and brings back the host's
    // button, so the level still opens. A second press before that goes to the main screen.
    if (isOpenMultiLanguage) {
        // A level was just chosen: its navigation still runs.
        isOpenMultiLanguage = false;
        demoClass::ZELPromotion_ShowHomeScreenPopup(false);
        demoClass::ZELPromotion_ShowMoreButton();
        return;
    }
    AudioEngine::get()->stopAllEffects();
    Director::get()->replaceScene(MainScreen::scene());
}

void LevelScreen::ScaleMyView_Init() { scaleMyViewInit(this, true, false); }

void LevelScreen::ScaleMyView(float) { scaleMyViewPerFrame(this); }

// An empty touch set leaves the last point unchanged, so touchesEnded still has a position to log.
void LevelScreen::recordTouch(const TouchSet& touches) {
    if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void LevelScreen::touchesBegan(const TouchSet& touches) { recordTouch(touches); }
void LevelScreen::touchesMoved(const TouchSet& touches) { recordTouch(touches); }
void LevelScreen::touchesEnded(const TouchSet& touches) {
    recordTouch(touches);
    log("\n%1f*POSX,%1f*POSY", touchPoint_.x, touchPoint_.y);
}
