#include "shell/SplashScreen.h"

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
    AudioEngine* audio = AudioEngine::get();
    audio->playBackgroundMusic("Screen 1.mp3", true);
    audio->setBackgroundMusicVolume(0.3f);
    audio->setEffectsVolume(1.0f);
    Director::get()->replaceScene(MainScreen::scene());
}

void SplashScreen::touchesBegan(const TouchSet& touches) {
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
