// Experiment 6, the magnet, the clip and the paper kite: a magnet on an iron
// rod pulls a clip tied to the stand up into the air, then lifts a paper
// kite glued to that clip. Step 0 sets tools 1..4 on the table; steps 1..5
// build the stand and stroke the clip up; steps 6..12 bring the paper and
// the glue, cut the kite on the cutting board, glue it and stroke it up.
#pragma once

#include "engine/Menu.h"

#include "kit/ExperimentBase.h"

class Experiment6 : public ExperimentBase {
public:
    // Tools (panel slots and table sprites).
    enum Tool { kStand = 1, kPin, kMagnet, kClip, kGlue, kPaper };
    static constexpr int kCutterTag = 1001;
    static constexpr int kNarrations = 16;

    static Experiment6* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // The scene's callbacks, as the steps schedule them.
    void playAudio(float dt = 0);
    void setTouchON(float dt = 0);
    void hand_indication_show(float dt = 0);
    void ActionOnKnife(eng::Node* sender);
    void StartKnifeSound(float dt = 0);
    void StopKnifeSound(float dt = 0);
    void CompleteKnifeAction();
    void EnabledKite(float dt = 0);

    // Step 0 and steps 6, 7: a panel tool on its table sprite.
    void toolLanded(int tool) override;
    // Steps 1 to 4: the apparatus sprite of each step.
    void takeApparatus();
    void takeClipAssembly();
    void placeStand();
    void placePin();
    void placeMagnet();
    void placeClip();
    void returnApparatus();
    // Step 5: the clip stroked up toward the magnet.
    void takeClip();
    void strokeClip();
    void clipFallsBack();
    // Step 8: the paper opens the cutting board.
    void openBoard();
    // Steps 9 and 10: the glue onto the kite.
    bool boardClosed(eng::Node*) const;
    void takeGlue();
    void glueKite();
    void returnGlue();
    // Steps 11 and 12: the kite stroked up toward the magnet.
    void takeKite();
    void strokeKite();
    void kiteFallsBack();
    std::optional<HelpPath> ownHelpPath() const override;
    bool waitsForChild() const override;

    // A panel tool is in the finger (not a scene object under held index 1).
    bool panelToolHeld() const;

    int strokeState = 0;      // 0..2 for the clip, 0..3 for the kite
    int narrationIndex = 1;   // 1..16, the next narration
    int highlightIndex = 0;   // what setTouchON arms
    int touchOpen = 0;        // 0: every touch begin is ignored
    unsigned knifeSoundId = 0;

    eng::Sprite* stand = nullptr;        // "Exp6_Used_stand.png"
    eng::Sprite* pin = nullptr;          // "Exp6_Used_push-pin.png"
    eng::Sprite* magnet = nullptr;       // "Exp6_Used_magnet.png"
    eng::Sprite* clipSet = nullptr;      // the clip on its thread, "Exp6_Used_pin-set-1.png" .. 4
    eng::Sprite* kiteOnStand = nullptr;  // "Exp6_Used_KITE on stand.png"
    eng::Sprite* glueOnKite = nullptr;   // "Exp6_Used_glue-on-kite.png"
    eng::Sprite* carriedGlue = nullptr;  // a second "Exp6_Table_5.png"
    eng::Sprite* hangingKite = nullptr;  // "Exp6_Used_kite-1.png" .. 4
    eng::Sprite* handHint = nullptr;     // "Indication_Hand.png"

    // The cutting board, above the scene; scale 0 while closed.
    eng::Layer* board = nullptr;
    eng::Sprite* boardPaper = nullptr;
    eng::Sprite* boardKite = nullptr;
    eng::Sprite* dottedShape = nullptr;
    eng::MenuItem* backdrop = nullptr;
    eng::MenuItem* cutter = nullptr;

    // Kept for the life of the scene.
    eng::RefPtr<eng::FrameAnimation> clipFalls;  // pin-set 2, 1
    eng::RefPtr<eng::FrameAnimation> clipHangs;  // pin-set 3, 4

private:
    void placed(eng::Sprite* sprite, const eng::Vec2& designFinal, const char* sound, int nextNarration);
    void landOnTable(int tool);
    // The sprite steps 1 to 4 carry: stand, pin, magnet, clip assembly.
    eng::Sprite* apparatus() const;
};
