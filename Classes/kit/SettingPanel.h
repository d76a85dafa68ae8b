// The settings control of every experiment: a gear that drops down a home
// button (back to the level list) and a music switch.
#pragma once

#include "engine/Layer.h"
#include "engine/Menu.h"

class SettingPanel : public eng::Layer {
public:
    enum Tag { kGearTag = 1000, kHomeTag = 1001, kSoundTag = 1002 };

    static SettingPanel* create();
    static eng::Scene* scene();
    bool init() override;

    // The one handler of all three buttons; branches on the sender's tag.
    void ActionOnSettingPanel(eng::Node* sender);
    void OpenSettingPanel() {}
    void Jelly_Effect() {}

    // Home and sound buttons.
    void EnabledPanel(float dt = 0);
    void DisabledPanel();
    // Gear too (buttons only when expanded).
    void EnabledAll();
    void DisabledAll();
    void HidePanel();
    // Nothing while a conclusion runs; collapsed leaves only the gear.
    void ShowPanel();
    // Replaces the running scene with the level screen, no transition.
    void Transition(float dt = 0);

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    int expandDirection = 0;
    unsigned lastEffectId = 0;
    int expanded = 0;
    eng::MenuItem* gearButton = nullptr;
    eng::MenuItem* homeButton = nullptr;
    eng::MenuItem* soundButton = nullptr;
    eng::Menu* menu = nullptr;
    eng::Vec2 touchPoint;

private:
    void setSoundPictures(bool on);
};
