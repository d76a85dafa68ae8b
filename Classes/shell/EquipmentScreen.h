// The equipment of the chosen experiment, pictures with names, and the
// spinning arrow on to the instruction.
#pragma once

#include <vector>

#include "engine/Label.h"
#include "experiments/LevelTable.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

// pictures_ and names_ run in parallel: the same index in both is the same item, in the order of
// the LevelTable row. init fills them once, and the nodes in them are children of this layer.
class EquipmentScreen : public eng::Layer {
public:
    static constexpr int kMaxItems = 9;
    static constexpr int kNextTag = 2373;

    static EquipmentScreen* create();
    static eng::Scene* scene();
    bool init() override;

    void ActionOnNext(eng::Node* sender);
    void Navigation(float dt);
    void EnabledKeyBack(float dt);
    void keyBackClicked() override;

    void ScaleMyView_Init();
    void ScaleMyView(float dt);

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    const std::vector<eng::Sprite*>& pictures() const { return pictures_; }
    const std::vector<eng::Label*>& names() const { return names_; }
    eng::Label* heading() const { return heading_; }
    eng::MenuItem* nextButton() const { return nextButton_; }
    eng::Menu* nextMenu() const { return nextMenu_; }

private:
    // Needs names_ to be filled already. Items in the rules count from 1, with 0 standing for all
    // of them.
    void applyNameSizes(const LevelTable::Row& level);
    void recordTouch(const eng::TouchSet& touches);

    eng::Sprite* background_ = nullptr;
    eng::Label* heading_ = nullptr;
    std::vector<eng::Sprite*> pictures_;
    std::vector<eng::Label*> names_;
    // The button sits inside nextMenu_, and ActionOnNext blocks further taps by disabling the
    // menu, not the button.
    eng::MenuItem* nextButton_ = nullptr;
    eng::Menu* nextMenu_ = nullptr;
    // Last position of the first touch in layer coordinates, kept for logging.
    eng::Vec2 touchPoint_;
};
