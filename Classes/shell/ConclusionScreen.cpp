#include "shell/ConclusionScreen.h"

#include <cstdio>
#include <string>

#include "services/DesignSpace.h"
#include "experiments/Experiment1.h"
#include "experiments/Experiment10.h"
#include "experiments/Experiment11.h"
#include "experiments/Experiment12.h"
#include "experiments/Experiment3.h"
#include "experiments/Experiment5.h"
#include "experiments/Experiment6.h"
#include "experiments/Experiment7.h"
#include "experiments/Experiment8.h"
#include "experiments/Experiment9.h"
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
std::string format(const char* fmt, int n) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, n);
    return text;
}

// Seconds by experiment 1, 3, 5..12; -1 where there is no experiment.
float phaseTable(int phase, const float (&times)[13]) {
    return (phase >= 1 && phase <= 12) ? times[phase] : -1;
}
constexpr float kInstruction[13] = {-1, 4, -1, 5, -1, 5, 5, 4, 6, 5, 7, 4, 6};
constexpr float kConclusion[13] = {-1, 14, -1, 29, -1, 23, 18, 24, 33, 22, 35, 13, 27};
}  // namespace

float ConclusionScreen::instructionTime(int phase) { return phaseTable(phase, kInstruction); }
float ConclusionScreen::conclusionTime(int phase) { return phaseTable(phase, kConclusion); }

int ConclusionScreen::nextExperiment(int phase) {
    // There are no experiments 2 and 4.
    if (phase == 1) return 3;
    if (phase == 3) return 5;
    return phase + 1;
}

Scene* ConclusionScreen::experimentScene(int phase) {
    switch (phase) {
        case 1: return Experiment1::scene();
        case 3: return Experiment3::scene();
        case 5: return Experiment5::scene();
        case 6: return Experiment6::scene();
        case 7: return Experiment7::scene();
        case 8: return Experiment8::scene();
        case 9: return Experiment9::scene();
        case 10: return Experiment10::scene();
        case 11: return Experiment11::scene();
        case 12: return Experiment12::scene();
        default:
            log("No experiment %d", phase);
            return nullptr;
    }
}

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
    panel_->setPosition(winW() / 2, designY(1200));
    addChild(panel_);
    panel_->runAction(EaseBackIn::create(MoveTo::create(1.0f, designPoint(513.94556f, 418.8575f))));
    panel_->runAction(RepeatForever::create(Sequence::create(
        {EaseBackOut::create(MoveBy::create(0.5f, Vec2(0, 10))), EaseBackIn::create(MoveBy::create(1.0f, Vec2(0, -10)))})));

    const Size panelSize = panel_->getContentSize();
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
    scheduleOnce(&ConclusionScreen::EnabledKeyBack, 2.0f);
    return true;
}

void ConclusionScreen::StartInstruction(float delay) {
    const float time = instructionTime(RunningPhase);
    if (time >= 0) phaseTime_ = time;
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
    scheduleOnce(&ConclusionScreen::Navigation, 1.6f);
}

void ConclusionScreen::Navigation(float) {
    if (Scene* next = experimentScene(RunningPhase)) Director::get()->replaceScene(next);
}

void ConclusionScreen::StartConclusion(float delay) {
    background_->setVisible(false);
    const float time = conclusionTime(RunningPhase);
    if (time >= 0) phaseTime_ = time;
    textLabel_->setString(ZelMultiLanguageString(format("Conclusion - %d", RunningPhase)));
    log("naz language id %d", LanguageID);
    scheduleOnce(&ConclusionScreen::STARTVOCAL, delay);
    scheduleOnce(&ConclusionScreen::UnLoadView, delay + phaseTime_);
}

void ConclusionScreen::STARTVOCAL(float) {
    AudioEngine* audio = AudioEngine::get();
    if (isPlaySound == 1) audio->setBackgroundMusicVolume(1.0f);
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(format("ConclusionSound%d.mp3", RunningPhase), false);
}

void ConclusionScreen::UnLoadView(float) {
    AudioEngine* audio = AudioEngine::get();
    audio->playBackgroundMusic("Screen 1.mp3", true);
    if (isPlaySound == 1) audio->setBackgroundMusicVolume(0.3f);
    ViewManagement::UnlockView(nextExperiment(RunningPhase));
    log("value of Running Phase is=%d", RunningPhase);
    RunningPhase += 1;
    Director::get()->replaceScene(LevelScreen::scene());
}

void ConclusionScreen::EnabledKeyBack(float) { setKeypadEnabled(true); }

void ConclusionScreen::keyBackClicked() {
    AudioEngine* audio = AudioEngine::get();
    if (isPlaySound == 1) audio->setBackgroundMusicVolume(0.3f);
    audio->playBackgroundMusic("Screen 1.mp3", true);
    audio->stopAllEffects();
    LevelScreen::fadeIn();
}

void ConclusionScreen::ScaleMyView_Init() { scaleMyViewInit(this, true, false); }

void ConclusionScreen::ScaleMyView(float) { scaleMyViewPerFrame(this); }

void ConclusionScreen::recordTouch(const TouchSet& touches) {
    if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void ConclusionScreen::touchesBegan(const TouchSet& touches) { recordTouch(touches); }
void ConclusionScreen::touchesMoved(const TouchSet& touches) { recordTouch(touches); }
void ConclusionScreen::touchesEnded(const TouchSet& touches) {
    recordTouch(touches);
    log("\n%1f*POSX,%1f*POSY", touchPoint_.x, touchPoint_.y);
}
