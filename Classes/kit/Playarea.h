// The wooden tool panel along the left edge: eight slots that slide out to
// offer a tool and back in when it is used, plus the settings control.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "engine/Sprite.h"

class SettingPanel;

class Playarea : public eng::Layer {
public:
    static constexpr int kSlots = 8;
    // Design x of a slot that is out, and of one hidden behind the panel.
    static constexpr float kSlotOutX = 149;
    static constexpr float kSlotInX = -35;

    static Playarea* create();
    static eng::Scene* scene();
    bool init() override;

    // n is 1..8 and, for the tool operations, slot n holds a tool.
    void Add_Tool(int n, const std::string& file);
    void StartAnimation(int n);              // pulse for good
    void StartAnimation(float delay, int n); // delay, opacity 255, pulse
    void StopAnimation(int n);               // scale back to 1
    void AnimationPanelToolOut(float delay, int n);
    void AnimationPanelToolIn(float delay, int n);
    void ScaleEffects(eng::Node* sprite);
    void ScaleEffects(float delay, eng::Node* sprite);
    void HidePanel();
    void ShowPanel();

    eng::Sprite* slot(int n) const;  // slot sprite n
    eng::Sprite* tool(int n) const;  // tool sprite tagged n inside slot n
    SettingPanel* settings() const { return settingPanel; }

    eng::Sprite* frontPart = nullptr;
    eng::Sprite* backPart = nullptr;
    eng::Sprite* slots[kSlots + 1] = {};  // index 1..8
    SettingPanel* settingPanel = nullptr;

private:
    eng::Sprite* standIn() const;
    mutable eng::Sprite* standIn_ = nullptr;
};
