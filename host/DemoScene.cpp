/*
 * Builds a scene from solid-colour textures and one label, all placed for a 1024 by 768 design
 * size that the host sets before running it. The layer creates its children once in init; after
 * that the spinner turns by its action and touches move a marker. The three touch handlers share
 * one report method, which logs and then moves the marker.
 */
#include "host/DemoScene.h"

#include <SDL.h>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace host {

using namespace eng;

namespace {

// A solid picture, kept in the texture cache under its key.
Texture* solidTexture(const std::string& key, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    Texture* t = Texture::fromSurface(key, s);
    TextureCache::get()->add(key, t);
    return t;
}

class DemoLayer : public Layer {
public:
    static DemoLayer* create() {
        // The layer goes to the autorelease pool, so the caller does not delete it; adding it to a
        // scene keeps it in use.
        auto* l = new DemoLayer();
        l->init();
        l->autorelease();
        return l;
    }

    bool init() override {
        Layer::init();
        Sprite* bg = Sprite::createWithTexture(solidTexture("demo-bg", 8, 8, 40, 44, 70));
        // The 8 by 8 picture is scaled by 128 and 96 to cover 1024 by 768.
        bg->setScale(1024.0f / 8, 768.0f / 8);
        bg->setPosition(512, 384);
        addChild(bg, -1);

        // Drawn unscaled, so the 100 here must stay equal to DemoLayout::kGreenSize, or screenshot
        // checks would look for the wrong edges.
        Sprite* green = Sprite::createWithTexture(solidTexture("demo-green", 100, 100, 0, 200, 0));
        green->setPosition(DemoLayout::kGreenX, DemoLayout::kGreenY);
        addChild(green);

        // Non-uniform scale and a slow turn: the full transform at work.
        Sprite* blue = Sprite::createWithTexture(solidTexture("demo-blue", 16, 16, 30, 90, 255));
        // Scale is wanted size over texture size: 160 / 16 = 10 across and 80 / 16 = 5 up. A new
        // texture size needs new divisors.
        blue->setScale(DemoLayout::kBlueW / 16, DemoLayout::kBlueH / 16);
        blue->setPosition(DemoLayout::kBlueX, DemoLayout::kBlueY);
        addChild(blue);

        Sprite* spinner = Sprite::createWithTexture(solidTexture("demo-orange", 120, 40, 255, 150, 0));
        spinner->setPosition(512, 384);
        spinner->setScale(1.5f, 0.75f);
        spinner->setOpacity(200);
        // Each pass is a full turn, so the repeat goes on from the same angle without a jump.
        spinner->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        addChild(spinner);

        Label* title = Label::create("Bright Beaker Playroom: engine demo", "Arial", 32);
        title->setPosition(512, 700);
        addChild(title);

        marker_ = Sprite::createWithTexture(solidTexture("demo-marker", 30, 30, 255, 255, 255));
        // Parked outside the design area until the first touch: 30 wide and centred at -100, it
        // ends at -85.
        marker_->setPosition(-100, -100);
        addChild(marker_, 10);

        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }

    void touchesBegan(const TouchSet& touches) override { report("down", touches); }
    void touchesMoved(const TouchSet& touches) override { report("move", touches); }
    void touchesEnded(const TouchSet& touches) override { report("up", touches); }
    void keyBackClicked() override { log("demo: back"); }

private:
    // Every touch in the set takes one random number, so the count of touches shifts all later
    // draws. With several touches the marker ends on the last one.
    void report(const char* what, const TouchSet& touches) {
        for (Touch* t : touches) {
            const Vec2 p = t->getLocation();
            // A draw from the game's random source, so a replay also shows
            // that the seed came back.
            log("demo: %s %d at %.1f %.1f (random %u)", what, t->getId(), p.x, p.y, Random::get()->below(1000));
            marker_->setPosition(p);
        }
    }

    // Set in init and held as a child of the layer; this pointer is just for moving it.
    Sprite* marker_ = nullptr;
};

}  // namespace

Scene* makeDemoScene() {
    Scene* scene = Scene::create();
    scene->addChild(DemoLayer::create());
    return scene;
}

void demoHostMessage(const std::string& method, const std::string& arg) {
    log("demo: host message %s (%s)", method.c_str(), arg.c_str());
}

}  // namespace host
