// The paged list of the ten levels, with falling leaves and a spinning
// previous button back to the main screen.
#pragma once

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

#include <functional>
#include <vector>

class ParticleSetup;

class ScrollLayer;

class LevelScreen : public eng::Layer {
public:
    static constexpr int kFirstLevelTag = 2373;  // tag = 2372 + level
    static constexpr int kPreviousTag = 10;

    static LevelScreen* create();
    static eng::Scene* scene();
    bool init() override;
    // The level screen through a 1 s fade, unless a scene switch is already
    // under way: every layer of a scene hears the same Back press, and one
    // press must build one level screen (one set of host calls, one page hit).
    static void fadeIn();

    // One falling leaf on `parent` (the main screen shares it); `landed` is
    // called with the leaf when its fall is over.
    static void dropLeaf(eng::Node* parent, const std::function<void(eng::Node*)>& landed);

    void ActionOnLevel(eng::Node* sender);
    void ActionOnButton(eng::Node* sender);
    void Navigation(float dt);
    void NavigationToHome(float dt);
    void disabledLevel();
    void LeafAnimation(float dt);
    void RemoveLeaf(eng::Node* leaf);
    void EnabledKeyBack(float dt);
    void keyBackClicked() override;

    void ScaleMyView_Init();
    void ScaleMyView(float dt);

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    ScrollLayer* scroller() const { return scroller_; }
    // The button of a level (its page), or null outside the strip.
    eng::MenuItem* levelButton(int level) const {
        return (level >= 1 && level <= static_cast<int>(levels_.size())) ? levels_[level - 1] : nullptr;
    }
    eng::MenuItem* previousButton() const { return previousButton_; }

private:
    void recordTouch(const eng::TouchSet& touches);

    eng::Sprite* background_ = nullptr;
    std::vector<eng::MenuItem*> levels_;  // by page, page 1 first
    ScrollLayer* scroller_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    eng::MenuItem* previousButton_ = nullptr;
    eng::Menu* buttonMenu_ = nullptr;
    eng::Vec2 touchPoint_;
};
