// Any byte string as what a host sends: each line read the way the desktop
// host reads its standard input (and, whole, as the squeeze text the Java
// side may send with anything in it), delivered to the game's handlers on a
// running screen with a button, frames run, a tap, a frame drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Renderer.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "host/InputScript.h"
#include "services/AndroidJNI.h"
#include "services/DesignSpace.h"
#include "services/GameState.h"

namespace {

// A screen as the game builds one: squeezed by the host, a button on it.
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
        auto* item = eng::MenuItem::create(eng::Sprite::createWithTexture(nullptr), nullptr, [this](eng::Node*) { ++taps; });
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::HeadlessRuntime rt;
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
    }
    d->queueTask([text] { AndroidJNI::ScaleMyView(text); });
    rt.advance(0.6);
    rt.touchDown(1, eng::Vec2(512, 384));
    rt.touchUp(1, eng::Vec2(512, 384));
    rt.step();
    eng::DrawList list;
    d->buildDrawList(list);
    return 0;
}
