// Experiment 9, the water held by a mesh: water poured through a mesh into
// an upside-down bottle stays in when the bottle is turned upright and the
// card under the mesh is slid away, and runs out once the cap is opened.
// Step 0 sets the six tools on the table; then the bottle to the middle, the
// cutter, the mesh, the band, the upside-down tap, the jug, the card, the
// upright tap, the card slid away, the bottle moved sideways, the cap.
#pragma once

#include "kit/ExperimentBase.h"

namespace eng {
class ProgressBar;
}

class Experiment9 : public ExperimentBase {
public:
    // Panel tools and table copies, in slot order (the jug comes before the card).
    enum Tool { kBottle = 1, kCutter, kMesh, kBand, kCard, kJug };
    static constexpr int kHeld = 1;        // the step's object is being dragged
    static constexpr int kMovesNeeded = 70;

    static Experiment9* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // The scene's callbacks, in the order they first come.
    void preToolSound(float dt = 0);
    void myScalingEffect(float dt = 0);
    void take_closed_bottle(float dt = 0);
    void cut_with_blade(float dt = 0);
    void cutter_in_use(float dt = 0);
    void cut_sound_stop(float dt = 0);
    void place_the_mesh_bottom(float dt = 0);
    void tool3_scale(float dt = 0);
    void set_touch_method(float dt = 0);
    void tighten_with_rubberband(float dt = 0);
    void indication_show(float dt = 0);
    void place_the_bottle_upside_down(float dt = 0);
    void pour_the_water(float dt = 0);
    void water_fall_visible(float dt = 0);
    void bottle_water_anim(float dt = 0);
    void bottle_water_anim1(float dt = 0);
    void bottle_water_anim2(float dt = 0);
    void bottle_water_anim3(float dt = 0);
    void bottle_animation_complete(float dt = 0);
    void place_the_card_on_mesh(float dt = 0);
    void hold_bottle_upright(float dt = 0);
    void green_cart_move_method(float dt = 0);
    void bottle_move_method(float dt = 0);
    void try_move_bottle(float dt = 0);
    void waterfall_hide(float dt = 0);
    void full_screen_particle(float dt = 0);

    // Step 0.
    void toolLanded(int tool) override;

    // The rows: conditions, picks, steps and undos. Step 5 drags the card
    // only while the bottle is still upside down.
    int heldKey() const;
    bool bandStillOnTheTable(eng::Node*) const;
    bool readyToFlip(eng::Node*) const;
    bool cardStillOnTheTable(eng::Node*) const;
    bool readyToTurnUpright(eng::Node*) const;
    bool capReady(eng::Node*) const;
    void takeBottle();
    void takeCutter();
    void takeMesh();
    void takeBand();
    void flipBottle();
    void takeJug();
    void takeCard();
    void turnUpright();
    void openCap();
    void bottleToTheMiddle();
    void cutTheBottle();
    void meshOnTheBottle();
    void bandOnTheBottle();
    void pourTheJug();
    void cardOnTheMesh();
    void returnBottle();
    void returnCutter();
    void returnMesh();
    void returnBand();
    void returnCard();
    void returnJug();

    // Gestures beside the rows.
    void slideCard();
    void moveBottle();
    std::optional<HelpPath> ownHelpPath() const override;

    int nextTool = 1;             // the tool preToolSound announces
    int highlightTool = 0;        // the tool myScalingEffect arms
    unsigned toolNarrationId = 0;
    unsigned pourSoundId = 0;
    int flipArmed = 1;
    int cardWaiting = 1;
    int cardSlideLocked = 1;
    int bottleMoveState = 1;      // 1 off, 0 on, 2 finished
    int moveCounter = 0;          // 70 done, 71 cap ready, 72 opened

    eng::Sprite* darkOverlay = nullptr;
    eng::Sprite* closedBottle = nullptr;
    eng::Sprite* uprightBottle = nullptr;   // the group moved sideways
    eng::Sprite* waterfall = nullptr;
    eng::Sprite* cutBottle = nullptr;
    eng::Sprite* waterColumn = nullptr;
    eng::Sprite* cutBottom = nullptr;
    eng::Sprite* looseCap = nullptr;
    eng::Sprite* cutter = nullptr;
    eng::Sprite* meshOnBottle = nullptr;
    eng::Sprite* bandOnBottle = nullptr;
    eng::Sprite* invertedBottle = nullptr;
    eng::Sprite* invertedBand = nullptr;
    eng::ProgressBar* waterLevel = nullptr;
    eng::Sprite* stream = nullptr;
    eng::Sprite* cuttingTarget = nullptr;
    eng::Sprite* cardInHand = nullptr;
    eng::Sprite* cardMarker = nullptr;
    eng::Sprite* handHint = nullptr;

private:
    eng::Sprite* scaled(const std::string& file, float x, float y, int z, bool flipped = false);
    void sendBack(int copy);  // to its place on the table, shown; the indicator parked
    void fillTo(float percent);
    void showCutBottle(bool shown);
};
