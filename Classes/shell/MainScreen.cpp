/*
 * Builds the main menu above the top edge, slides it in, and after five seconds sets it bouncing
 * for as long as the screen lives. The three buttons share one handler that branches on the tag:
 * Play leads to the level screen, directly or through the warning, the sound switch changes the
 * music volume, and the title replays its narration. Timers started in init drive the rest. Their
 * delays depend on one another, since the slide-in has to end before the bounces begin.
 */
#include "shell/MainScreen.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "services/GoogleAnalytics.h"
#include "shell/LevelScreen.h"
#include "kit/ParticleSetup.h"
#include "services/demoClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"

using namespace eng;

namespace {
constexpr int kPlayTag = 1001;
constexpr int kSoundTag = 1003;
constexpr int kTitleTag = 1005;
const char* const kWarningNarration = "Kids should not perform these experiments without adult supervision-instuction.mp3";

// One bounce: up, then settling back in three smaller steps to where it began.
std::vector<Action*> bounceSteps() {
    // The design offsets add up to zero (50 - 30 - 20 + 10 - 10), so a repeated bounce does not
    // creep up the screen. It takes 4.0 s in all. Each call makes new actions, because one action
    // cannot serve two sequences at once.
    return {MoveBy::create(2.0f, Vec2(0, designY(50))), MoveBy::create(1.0f, Vec2(0, designY(-30))),
            MoveBy::create(0.5f, Vec2(0, designY(-20))), MoveBy::create(0.3f, Vec2(0, designY(10))),
            MoveBy::create(0.2f, Vec2(0, designY(-10)))};
}
}  // namespace

MainScreen* MainScreen::create() { return createAutoreleased<MainScreen>(); }

Scene* MainScreen::scene() { return sceneWithLayer<MainScreen>(); }

// Go by the case, not by the digit in the name: 7 picks Dutch8.png and 8 picks Arabic7.png.
const char* MainScreen::titlePicture(int languageId) {
    switch (languageId) {
        case 0: return "Chinese(Simplified)0.png";
        case 1: return "French1.png";
        case 2: return "German2.png";
        case 3: return "Spanish3.png";
        case 4: return "Russian4.png";
        case 5: return "Korean5.png";
        case 6: return "Japanese6.png";
        case 7: return "Dutch8.png";
        case 8: return "Arabic7.png";
        case 9: return "Hindi9.png";
        default: return "English10.png";
    }
}

// Times counted from here: the narration starts at 1.5 s, Play and the sound switch land at 2 s,
// the title lands at 3 s and can be pressed from 4.5 s, and the bounces and the Back key start at
// 5 s. Change one delay and the others need checking.
bool MainScreen::init() {
    if (!Layer::init()) return false;
    // ScrollLayer ignores touches while this global is set, so it is cleared before a level strip
    // can be built.
    isOpenMultiLanguage = false;
    GoogleAnalytics::send(this, "MAIN_SCREEN");
    setTouchEnabled(true);
    pickPointY = winH() * 50 / 768;
    demoClass::ZELPromotion_ShowMoreButton();
    demoClass::ZELPromotion_ShowHomeScreenPopup(true);  // tells the host the home screen shows

    background_ = Sprite::create("MainScreen_bg_Ipad.png");
    background_->setPosition(designPoint(512, 384));
    windowStretch(background_);
    addChild(background_);

    auto handler = [this](Node* sender) { ActionOnButton(sender); };
    // The height is scaled by the window's width: at 1024 by 768 it is 1500, well above the top
    // edge, so the buttons start out of sight.
    const Vec2 aboveScreen(winW() / 2, 1500 * winW() / 1024);

    playButton_ = MenuItem::create("Setting_play.png", "Setting_play.png", handler);
    playButton_->setPosition(aboveScreen);
    playButton_->setScale(designScale());
    // Has to follow setScale, which sets both axes and would wipe out a separate width factor set
    // before it.
    playButton_->setScaleX(ScaleingRatio * winW() / 1024);
    playButton_->setTag(kPlayTag);

    const char* soundPicture = isPlaySound == 1 ? "Setting_soundon.png" : "Setting_soundof.png";
    soundButton_ = MenuItem::create(soundPicture, soundPicture, handler);
    soundButton_->setPosition(aboveScreen);
    soundButton_->setScale(designScale());
    soundButton_->setScaleX(ScaleingRatio * winW() / 1024);
    soundButton_->setTag(kSoundTag);

    Settings* settings = Settings::get();
    // A saved language wins. Without one the index is 13, for which titlePicture has no case, so
    // the title falls to the English picture.
    if (settings->getBool("IsLocalAppLanguage")) {
        LanguageID = settings->getInt("MyMultiLanguageID");
        log("LanguageID IsLocalAppLanguage true %d", LanguageID);
    } else {
        LanguageID = 13;
    }
    demoClass::My_LanguageCodeIs(LanguageID);

    const char* title = titlePicture(LanguageID);
    titleButton_ = MenuItem::create(title, title, handler);
    titleButton_->setPosition(aboveScreen);
    windowStretch(titleButton_);
    titleButton_->setTag(kTitleTag);
    // Stays off until EnableTitle runs, 3 s after the first narration starts, so a press can
    // neither disturb the slide-in nor start the narration over itself.
    titleButton_->setEnabled(false);

    playButton_->runAction(EaseBackInOut::create(MoveTo::create(2.0f, designPoint(530.969f, 269.13235f))));
    soundButton_->runAction(EaseBackInOut::create(MoveTo::create(2.0f, designPoint(730.7106f, 249.19063f))));
    titleButton_->runAction(Sequence::create(
        {Delay::create(1.0f), EaseBackInOut::create(MoveTo::create(2.0f, designPoint(532.9145f, 548.6409f)))}));

    buttonMenu_ = Menu::createWithItems({playButton_, soundButton_, titleButton_});
    buttonMenu_->setPosition(0, 0);
    addChild(buttonMenu_, 0);

    // The last slide-in ends at 3 s, which leaves a margin of 2 s. A bounce moves relative to
    // where its button is, so one started during the slide would fight it over the position.
    scheduleOnce(&MainScreen::ContinueousEffect, 5.0f);
    schedule(&MainScreen::LeafAnimation, 2.0f);
    scheduleOnce(&MainScreen::TitleSound, 1.5f);

    // The warning waits at scale 0, where its blocker cannot be hit.
    warningLayer_ = Layer::create();
    warningLayer_->setPosition(0, 0);
    // Above the buttons at 0 and the particles at 1000, so the warning covers both.
    addChild(warningLayer_, 10000);

    // Made without a handler, so a press on it starts nothing.
    warningBlocker_ = MenuItem::create("Exp7_Black-Transperent-Layer.png", "Exp7_Black-Transperent-Layer.png");
    warningBlocker_->setPosition(designPoint(512, 384));
    warningBlocker_->setScale(5 * winW() / 1024, 5 * winH() / 768);
    Menu* blockerMenu = Menu::createWithItems({warningBlocker_});
    blockerMenu->setPosition(0, 0);
    warningLayer_->addChild(blockerMenu);

    warningPopup_ = Sprite::create("Warning-popup-Blank.png");
    warningPopup_->setPosition(designPoint(512, 384));
    windowStretch(warningPopup_);
    warningLayer_->addChild(warningPopup_);

    warningTitle_ = Label::create("WARNING", "Arial", 20);
    windowStretch(warningTitle_);
    warningTitle_->setPosition(designPoint(509.89233f, 559.58453f));
    warningTitle_->setHorizontalAlignment(TextAlign::Left);
    // a darker red: full red on the white badge reads at 4.0:1, under the 4.5:1 small letters need
    warningTitle_->setColor(Color3B(204, 0, 0));
    warningLayer_->addChild(warningTitle_);

    const Size popup = warningPopup_->getContentSize();
    // A child of the popup, unlike the title above it: size and position are in the picture's own
    // units and the popup's stretch carries over, so it gets no windowStretch. The box is 100
    // narrower than the picture to keep the lines off its edges.
    warningText_ = Label::create("KIDS SHOULD NOT PERFORM THESE EXPERIMENTS WITHOUT ADULT SUPERVISION.", "Arial", 30,
                                 Size(popup.width - 100, popup.height), TextAlign::Center);
    warningText_->setPosition(popup.width / 2, popup.height / 6);
    warningText_->setColor(Color3B(0, 0, 0));
    warningPopup_->addChild(warningText_);
    warningLayer_->setScale(0);

    // Read by ScrollLayer when a strip is made; 0 means no sweep-in. The first Play raises it to 1
    // before the level screen is built.
    isScrollLayerFirstTime = 0;
    schedulePerFrame(&MainScreen::ScaleMyView);
    return true;
}

void MainScreen::ActionOnButton(Node* sender) {
    AudioEngine* audio = AudioEngine::get();
    switch (sender->getTag()) {
        case kPlayTag: {
            audio->playEffect("play button.mp3");
            // Not enabled again on this screen, so a second tap cannot queue a second scene
            // switch.
            playButton_->setEnabled(false);
            particles_ = ParticleSetup::create();
            addChild(particles_, 1000);
            Settings* settings = Settings::get();
            // The warning shows while this setting is true. It is cleared and flushed before the
            // warning appears, so the change is kept even if the app closes during those seconds,
            // and the next Play takes the short way.
            if (settings->getBool("GameLaunch")) {
                demoClass::ZELPromotion_HideMoreButton();
                setKeypadEnabled(false);
                warningShowing_ = true;
                settings->setBool("GameLaunch", false);
                settings->flush();
                isScrollLayerFirstTime = 1;
                // Cuts the click and any title narration still playing. It has to come before the
                // warning's own narration, which it would otherwise silence too.
                audio->stopAllEffects();
                audio->playEffect(kWarningNarration);
                warningLayer_->setScale(1);
                // 5.0 s to read, 0.2 s to fade, an instant move far off the screen, then the level
                // screen: 5.2 s after the press. Navigation is the last step of the sequence, so
                // it cannot overtake the warning.
                warningLayer_->runAction(Sequence::create({Delay::create(5.0f), FadeOut::create(0.2f),
                                                           MoveTo::create(0, Vec2(10000, 100000)),
                                                           Call::create([this] { Navigation(0); })}));
            } else {
                isScrollLayerFirstTime = 0;
                particles_->ShowParticle(false, playButton_->getPosition(), 0);
                // The delay lets the particles be seen before this scene goes.
                scheduleOnce(&MainScreen::Navigation, 0.3f);
            }
            break;
        }
        case kSoundTag: {
            const char* picture;
            // The switch acts on the music alone, 0 or 0.3; the effects volume is 1.0 on both
            // sides, so clicks and narration are still heard with the switch off.
            if (isPlaySound == 1) {
                isPlaySound = 0;
                audio->setBackgroundMusicVolume(0);
                audio->setEffectsVolume(1.0f);
                picture = "Setting_soundof.png";
            } else {
                isPlaySound = 1;
                audio->setBackgroundMusicVolume(0.3f);
                audio->setEffectsVolume(1.0f);
                audio->playEffect("Other button.mp3");
                picture = "Setting_soundon.png";
            }
            // Both pictures are replaced, or a held button would still show the old state.
            soundButton_->setNormalImage(Sprite::create(picture));
            soundButton_->setSelectedImage(Sprite::create(picture));
            break;
        }
        case kTitleTag:
            if (titleButton_->getNumberOfRunningActions() < 2) titleButton_->setEnabled(false);
            // The turns add up to zero (-10 + 10 + 10 - 10), so the title is back at its starting
            // angle after 1.4 s.
            titleButton_->runAction(Sequence::create({RotateBy::create(0.5f, -10), RotateBy::create(0.2f, 10),
                                                      RotateBy::create(0.5f, 10), RotateBy::create(0.2f, -10)}));
            // TitleSound also sets the timer that enables the title again, so a disabled title
            // comes back about 3 s after the press.
            scheduleOnce(&MainScreen::TitleSound, 0);
            break;
        default:
            break;
    }
}

// Reached 0.3 s after a plain Play, or from the end of the warning sequence, which passes 0 for
// the unused time.
void MainScreen::Navigation(float) { Director::get()->replaceScene(LevelScreen::scene()); }

void MainScreen::TitleSound(float) {
    AudioEngine::get()->playEffect("bright beaker playroom.mp3");
    scheduleOnce(&MainScreen::EnableTitle, 3.0f);
}

void MainScreen::EnableTitle(float) { titleButton_->setEnabled(true); }

// Has no loop of its own: the loop on the Play button calls it once a round, which keeps the two
// bounces in step.
void MainScreen::TitleAnimation() { titleButton_->runAction(Sequence::create(bounceSteps())); }

// Play's round lasts 5.0 s: 1 s of waiting and 4 s of bounce. The title starts 3 s into it, when
// Play is at its highest, and needs 4 s, so it is done 1 s before its next start. The sound switch
// waits 2 s, has a round of 6.0 s and so drifts against the other two.
void MainScreen::ContinueousEffect(float) {
    setKeypadEnabled(true);

    std::vector<Action*> play = {Delay::create(1.0f)};
    std::vector<Action*> bounce = bounceSteps();
    play.push_back(bounce[0]);
    play.push_back(Call::create([this] { TitleAnimation(); }));
    play.insert(play.end(), bounce.begin() + 1, bounce.end());
    playButton_->runAction(RepeatForever::create(Sequence::create(play)));

    std::vector<Action*> sound = {Delay::create(2.0f)};
    // A fresh set, since the first one now belongs to Play's sequence.
    bounce = bounceSteps();
    sound.insert(sound.end(), bounce.begin(), bounce.end());
    soundButton_->runAction(RepeatForever::create(Sequence::create(sound)));
}

void MainScreen::LeafAnimation(float) {
    // The leaf is a child of this layer, and the callback takes it off again once it has landed;
    // without that, one more leaf would pile up every 2 s.
    LevelScreen::dropLeaf(this, [this](Node* leaf) { RemoveLeaf(leaf); });
}

void MainScreen::RemoveLeaf(Node* leaf) { leaf->removeFromParentAndCleanup(true); }

void MainScreen::EnabledKeyBack(float) { setKeypadEnabled(true); }

void MainScreen::keyBackClicked() {
    // Handling comes back on at 5 s even if the warning is still up.
    if (warningShowing_) return;
    demoClass::GetInstance();
    log("Back Key Click");
}

void MainScreen::ScaleMyView_Init() { scaleMyViewInit(this, false, false); }

void MainScreen::ScaleMyView(float) { scaleMyViewPerFrame(this); }

void MainScreen::recordTouch(const TouchSet& touches) {
    // Keeps the first finger's place in this layer's own space; an empty set leaves the last one
    // standing.
    if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void MainScreen::touchesBegan(const TouchSet& touches) { recordTouch(touches); }
void MainScreen::touchesMoved(const TouchSet& touches) { recordTouch(touches); }
void MainScreen::touchesEnded(const TouchSet& touches) { recordTouch(touches); }
