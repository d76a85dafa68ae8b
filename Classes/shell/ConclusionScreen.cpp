/*
 * Shows a text panel before or after an experiment, with the role picked in init by
 * isOpenConclusion. As an instruction it plays the voice clip, slides the panel away once the time
 * from LevelTable is over and opens the experiment's scene. As a conclusion it plays the closing
 * track, unlocks an experiment, advances RunningPhase and returns to the level screen. Both roles
 * are chains of timers that read RunningPhase afresh at each step, so it must not change before
 * the last step.
 */
#include "shell/ConclusionScreen.h"

#include <cstdio>
#include <string>

#include "services/DesignSpace.h"
#include "experiments/LevelTable.h"
#include "services/GameState.h"
#include "services/GoogleAnalytics.h"
#include "shell/LevelScreen.h"
#include "services/ViewManagement.h"
#include "services/ZelMultiLanguageString.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"


using namespace eng;

namespace {
// fmt must hold exactly one int conversion such as %d, because n is the only argument; snprintf
// cuts results longer than 63 characters.
std::string format(const char* fmt, int n) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, n);
    return text;
}
}  // namespace

ConclusionScreen* ConclusionScreen::create() { return createAutoreleased<ConclusionScreen>(); }

Scene* ConclusionScreen::scene() { return sceneWithLayer<ConclusionScreen>(); }

bool ConclusionScreen::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    AudioEngine::get()->stopAllEffects();
    GoogleAnalytics::send(this, "ConclusionScreen");

    background_ = Sprite::create("MainScreen_bg_Ipad.png");
    background_->setPosition(designPoint(512, 384));
    windowStretch(background_);
    addChild(background_);

    panel_ = Sprite::create("Conclusion-Panel.png");
    windowStretch(panel_);
    // The starting point lies above the 768 units of the design height, so the move below drops
    // the panel into view.
    panel_->setPosition(winW() / 2, designY(1200));
    addChild(panel_);
    panel_->runAction(EaseBackIn::create(MoveTo::create(1.0f, designPoint(513.94556f, 418.8575f))));
    // The two moves cancel out, 10 up and 10 down in 1.5 seconds, so the endless bobbing adds no
    // lasting offset.
    panel_->runAction(RepeatForever::create(Sequence::create(
        {EaseBackOut::create(MoveBy::create(0.5f, Vec2(0, 10))), EaseBackIn::create(MoveBy::create(1.0f, Vec2(0, -10)))})));

    const Size panelSize = panel_->getContentSize();
    // The label is measured and placed in the panel's own coordinates and becomes its child, so it
    // follows the panel's moves without actions of its own.
    textLabel_ = Label::create("", "Cambria", 35, Size(panelSize.width - 210, panelSize.height - 30), TextAlign::Left);
    textLabel_->setAnchorPoint(Vec2(0, 1));
    textLabel_->setPosition(100, panelSize.height - 180);
    panel_->addChild(textLabel_);
    textLabel_->setHorizontalAlignment(TextAlign::Left);
    textLabel_->setColor(Color3B(253, 251, 165));

    if (isOpenConclusion) {
        conclusionMode_ = true;
        isRunningConclusion = true;
        StartConclusion(2.0f);
        textLabel_->setFontSize(30);
    } else {
        ScaleMyView_Init();
        schedulePerFrame(&ConclusionScreen::ScaleMyView);
        StartInstruction(2.0f);
    }
    // The Back key is switched on at the two-second mark, the same moment at which the voice
    // starts.
    scheduleOnce(&ConclusionScreen::EnabledKeyBack, 2.0f);
    return true;
}

void ConclusionScreen::StartInstruction(float delay) {
    // With 8 instruction seconds and a delay of 2, the voice starts at 2 seconds, the panel leaves
    // at 10 and the scene changes at 11.6. Without a table row phaseTime_ stays 0, and Navigation
    // later logs the missing experiment and stays here.
    if (const LevelTable::Row* level = LevelTable::ofExperiment(RunningPhase)) phaseTime_ = level->instructionSeconds;
    textLabel_->setString(ZelMultiLanguageString(format("View%d", RunningPhase)));
    scheduleOnce(&ConclusionScreen::StartInstructionVocals, delay);
    scheduleOnce(&ConclusionScreen::ExitEffects, delay + phaseTime_);
}

void ConclusionScreen::StartInstructionVocals(float) {
    AudioEngine::get()->playEffect(format("Instruction%d.mp3", RunningPhase), false);
}

void ConclusionScreen::ExitEffects(float) {
    panel_->runAction(EaseBackOut::create(
        MoveTo::create(1.0f, Vec2(designX(513.94556f), panel_->getPositionY() + panel_->getContentSize().height))));
    // The slide takes 1 second, so waiting 1.6 lets it finish before the scene is replaced.
    scheduleOnce(&ConclusionScreen::Navigation, 1.6f);
}

void ConclusionScreen::Navigation(float) {
    const LevelTable::Row* level = LevelTable::ofExperiment(RunningPhase);
    if (!level) {
        log("No experiment %d", RunningPhase);
        return;
    }
    if (Scene* next = level->scene()) Director::get()->replaceScene(next);
}

void ConclusionScreen::StartConclusion(float delay) {
    background_->setVisible(false);
    if (const LevelTable::Row* level = LevelTable::ofExperiment(RunningPhase)) phaseTime_ = level->conclusionSeconds;
    textLabel_->setString(ZelMultiLanguageString(format("Conclusion - %d", RunningPhase)));
    log("naz language id %d", LanguageID);
    scheduleOnce(&ConclusionScreen::STARTVOCAL, delay);
    scheduleOnce(&ConclusionScreen::UnLoadView, delay + phaseTime_);
}

void ConclusionScreen::STARTVOCAL(float) {
    AudioEngine* audio = AudioEngine::get();
    // The conclusion voice is played as background music, not as an effect, so the music volume is
    // raised for it; UnLoadView and keyBackClicked lower it to 0.3 again.
    if (isPlaySound == 1) audio->setBackgroundMusicVolume(1.0f);
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(format("ConclusionSound%d.mp3", RunningPhase), false);
}

void ConclusionScreen::UnLoadView(float) {
    AudioEngine* audio = AudioEngine::get();
    audio->playBackgroundMusic("Screen 1.mp3", true);
    if (isPlaySound == 1) audio->setBackgroundMusicVolume(0.3f);
    ViewManagement::UnlockView(LevelTable::opensAfter(RunningPhase));
    log("value of Running Phase is=%d", RunningPhase);
    // The increment has to follow the unlock, which needs the finished experiment's number, and
    // precede LevelScreen::scene(), whose init picks its page from the new value.
    RunningPhase += 1;
    Director::get()->replaceScene(LevelScreen::scene());
}

void ConclusionScreen::EnabledKeyBack(float) { setKeypadEnabled(true); }

// Leaving early neither unlocks anything nor advances RunningPhase. The looping track is started
// again because the conclusion may have replaced it.
void ConclusionScreen::keyBackClicked() {
    AudioEngine* audio = AudioEngine::get();
    if (isPlaySound == 1) audio->setBackgroundMusicVolume(0.3f);
    audio->playBackgroundMusic("Screen 1.mp3", true);
    audio->stopAllEffects();
    LevelScreen::fadeIn();
}

void ConclusionScreen::ScaleMyView_Init() { scaleMyViewInit(this, true, false); }

void ConclusionScreen::ScaleMyView(float) { scaleMyViewPerFrame(this); }

// Only the first touch counts, and an empty set keeps the previous point; the result is used for
// the log line in touchesEnded.
void ConclusionScreen::recordTouch(const TouchSet& touches) {
    if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void ConclusionScreen::touchesBegan(const TouchSet& touches) { recordTouch(touches); }
void ConclusionScreen::touchesMoved(const TouchSet& touches) { recordTouch(touches); }
void ConclusionScreen::touchesEnded(const TouchSet& touches) {
    recordTouch(touches);
    log("\n%1f*POSX,%1f*POSY", touchPoint_.x, touchPoint_.y);
}
