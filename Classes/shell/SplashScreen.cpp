/*
 * Shows one picture for two seconds, then waits until the main screen's files are ready, starts
 * the music and switches to the main screen. The wait may outlast this scene, so the callback
 * checks that the scene is still the running one before it touches anything.
 */
#include "shell/SplashScreen.h"

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include "services/DesignSpace.h"
#include "shell/MainScreen.h"

using namespace eng;

SplashScreen* SplashScreen::create() { return createAutoreleased<SplashScreen>(); }

Scene* SplashScreen::scene() { return sceneWithLayer<SplashScreen>(); }

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    Sprite* splash = Sprite::create("Splash_ipad_landscape@Normal.png");
    splash->setPosition(winW() / 2, winH() / 2);
    windowStretch(splash);
    addChild(splash);
    scheduleOnce(&SplashScreen::RunMyScene, 2.0f);
    return true;
}

void SplashScreen::RunMyScene(float) {
    // On the page the splash comes first, alone, and the main screen's
    // files follow while it shows: the main screen waits for them.
    RefPtr<Scene> here(Director::get()->getRunningScene());
    Assets::whenReady("shell", [here] {
        Director* director = Director::get();
        // Does nothing if another scene has taken over or a switch is pending; otherwise the music
        // would restart and a second switch would be queued.
        if (director->getRunningScene() != here.get() || director->isSwitchPending()) return;
        AudioEngine* audio = AudioEngine::get();
        audio->playBackgroundMusic("Screen 1.mp3", true);
        // The same level the sound switch on the main screen restores when turned on.
        audio->setBackgroundMusicVolume(0.3f);
        audio->setEffectsVolume(1.0f);
        director->replaceScene(MainScreen::scene());
    });
}

void SplashScreen::touchesBegan(const TouchSet& touches) {
    // Follows the first finger; an empty set is skipped, as touches[0] would not exist.
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches[0]->getLocation());
}

void SplashScreen::touchesMoved(const TouchSet& touches) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches[0]->getLocation());
}

void SplashScreen::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches[0]->getLocation());
    log("Splash touch %f %f", touchPoint.x, touchPoint.y);
}
