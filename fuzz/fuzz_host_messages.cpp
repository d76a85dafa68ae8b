// Any byte string as what a host sends: each line read the way the desktop
// host reads its standard input (and, whole, as the squeeze text the Java
// side may send with anything in it), delivered to the game's handlers on a
// running screen as the game builds one (a stretched background, a turned
// picture, a button, one parked far away), frames run, a tap, and the
// frames drawn through the software renderer, as screenshots are: a squeeze
// is only dangerous once drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "host/InputScript.h"
#include "services/AndroidJNI.h"
#include "services/DesignSpace.h"
#include "services/GameState.h"

namespace {

// A picture of four colours, so that a copy cut to the output has texels to
// choose between.
eng::Texture* picture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect half{0, 0, w / 2, h};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 90, 200, 255));
    SDL_FillRect(s, &half, SDL_MapRGBA(s->format, 250, 200, 20, 160));
    return eng::Texture::fromSurface("fuzz-picture", s);
}

eng::Sprite* placed(float x, float y, float sx, float sy, float turn) {
    auto* sprite = eng::Sprite::createWithTexture(picture(16, 12));
    sprite->setPosition(x, y);
    sprite->setScale(sx, sy);
    sprite->setRotation(turn);
    return sprite;
}

// A screen as the game builds one: squeezed by the host, pictures and a button on it.
class Screen : public eng::Layer {
public:
    static Screen* create() {
        auto* s = new Screen();
        s->init();
        s->autorelease();
        return s;
    }
    bool init() override {
        if (!Layer::init()) return false;
        scaleMyViewInit(this, false, true);
        addChild(placed(512, 384, 64, 64, 0));        // the background, stretched over the window
        addChild(placed(300, 500, 3, 5, 90));         // turned a quarter
        addChild(placed(700, 200, 4, 2, 33));         // turned any way
        addChild(placed(4545, 14457, 1, 1, 0));       // parked out of sight
        auto* item = eng::MenuItem::create(placed(0, 0, 1, 1, 0), nullptr, [this](eng::Node*) { ++taps; });
        item->setContentSize(eng::Size(200, 100));
        item->setPosition(0, 0);
        addChild(eng::Menu::createWithItems({item}));
        schedulePerFrame(&Screen::update);
        return true;
    }
    void update(float) { scaleMyViewPerFrame(this); }
    int taps = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogCapture([](const std::string&) {});
    eng::Settings::get()->openInMemory();
    return 0;
}

// Draws the running frame as a screenshot would (small, to keep runs fast).
void draw(eng::SdlRenderer& r) {
    eng::DrawList list;
    eng::Director::get()->buildDrawList(list);
    r.render(list, 1024, 768);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::HeadlessRuntime rt;
    std::unique_ptr<eng::SdlRenderer> renderer = eng::SdlRenderer::createOffscreen(128, 96);
    if (!renderer) abort();
    eng::Director* d = eng::Director::get();
    d->setDesignResolution(1024, 768);
    ScalePixels = 100.0f;
    IsScaleWithAnimation = false;
    Screen* screen = Screen::create();
    rt.runLayer(screen);
    rt.step();
    size_t from = 0;
    int lines = 0;
    while (from <= text.size() && lines++ < 64) {
        size_t nl = text.find('\n', from);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(from, nl - from);
        from = nl + 1;
        host::InputEvent ev;
        if (!host::parseEventBody(line, ev).empty() || ev.kind != host::InputEvent::Kind::Host) continue;
        if (ev.method == "ScaleMyView") d->queueTask([arg = ev.arg] { AndroidJNI::ScaleMyView(arg); });
        else if (ev.method == "isAdColonyAdAvailable") d->queueTask([] { AndroidJNI::isAdColonyAdAvailable(); });
        else d->queueTask([] { AndroidJNI::AdColonyVideoShown(); });
        rt.step(3);
        draw(*renderer);
        rt.advance(0.25);  // halfway through the squeeze's animation
        draw(*renderer);
    }
    d->queueTask([text] { AndroidJNI::ScaleMyView(text); });
    rt.advance(0.6);
    rt.touchDown(1, eng::Vec2(512, 384));
    rt.touchUp(1, eng::Vec2(512, 384));
    rt.step();
    draw(*renderer);
    renderer.reset();
    eng::TextureCache::get()->clear();
    return 0;
}
