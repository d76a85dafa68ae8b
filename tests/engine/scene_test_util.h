// Small helpers shared by the scene-graph tests: in-memory pictures, files
// of pictures in a scratch asset folder, and a recording layer.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace testutil {

// A solid w x h picture that never touches the disk.
inline eng::Texture* makeTexture(int w, int h, const std::string& name = "") {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    return eng::Texture::fromSurface(name, s);
}

inline eng::Sprite* makeSprite(int w, int h) { return eng::Sprite::createWithTexture(makeTexture(w, h)); }

// A scratch asset folder for the process; pictures are written on demand.
inline const std::string& assetDir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/bb_nodes_assets_XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    return dir;
}

inline void writePicture(const std::string& name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    IMG_SavePNG(s, (assetDir() + "/" + name).c_str());
    SDL_FreeSurface(s);
}

// A runtime with the design resolution the game sets at launch.
struct Runtime : eng::HeadlessRuntime {
    explicit Runtime(float w = 1024, float h = 768) : eng::HeadlessRuntime(w, h) {
        eng::Director::get()->setDesignResolution(1024, 768);
    }
};

// Records every touch set and Back press it receives.
class RecLayer : public eng::Layer {
public:
    static RecLayer* create() {
        auto* l = new RecLayer();
        l->init();
        l->autorelease();
        return l;
    }
    void touchesBegan(const eng::TouchSet& t) override { note("began", t); }
    void touchesMoved(const eng::TouchSet& t) override { note("moved", t); }
    void touchesEnded(const eng::TouchSet& t) override { note("ended", t); }
    void touchesCancelled(const eng::TouchSet& t) override { note("cancelled", t); }
    void touchesCutOff(const eng::TouchSet& t) override { note("cut", t); }
    void keyBackClicked() override {
        ++backs;
        if (onBack) onBack();
    }

    std::vector<std::string> events;
    eng::Vec2 last, lastPrevious;
    int backs = 0;
    std::function<void()> onBack;
    std::function<void(const std::string&)> onEvent;

private:
    void note(const char* phase, const eng::TouchSet& t) {
        std::string e = phase;
        for (eng::Touch* touch : t) e += " " + std::to_string(touch->getId());
        events.push_back(e);
        if (!t.empty()) {
            last = t.front()->getLocation();
            lastPrevious = t.front()->getPreviousLocation();
        }
        if (onEvent) onEvent(phase);
    }
};

}  // namespace testutil
