// What every experiment scene shares: the build helpers in their usual
// order, arming and picking of panel tools, the drop indicator and the table
// pulse, the shape of a drag step, touch off/on around animations,
// narration, the Back key, local bursts and the hand-over to the conclusion.
// Each experiment derives from it and keeps its own values and steps.
#pragma once

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"

class Playarea;
class ParticleSetup;

class ExperimentBase : public eng::Layer {
public:
    // Design point where the indicator and other sprites wait at the build.
    static eng::Vec2 buildParkPoint();  // designPoint(4545, 14457)

    // ---- build, in the common order ---------------------------------------
    // ScaleMyView_Init now (hides the home popup, Back key on) and the
    // per-frame ScaleMyView.
    void startViewScaling();
    // Analytics node as a child, page hit "EXPERIMENT_<number>".
    void sendPageHit(int experimentNumber);
    // New tool panel, kept in the experiment's global and in `panel`.
    Playarea* addToolPanel(Playarea*& global, int z = 5);
    // "Playarea_Ipad-Bg.png" at the window centre, stretched, z 0.
    eng::Sprite* addBackground();
    // Add_Tool(i, pattern formatted with i) for i = 1..count.
    void addPanelTools(const std::string& pattern, int count);
    // Slides out the top `count` slots (at most 4) from the top one down:
    // slot 4 after 0.2 s, 3 after 0.7 s, 2 after 1.2 s, 1 after 1.7 s.
    void offerFirstTools(int count = 4);
    // StartAnimation(n) and arm(tool n).
    void highlightAndArm(int n);
    // Table copy i: pattern formatted with i, stretched, hidden, at the
    // design point; kept as tableCopy(i).
    eng::Sprite* addTableCopy(int i, const std::string& pattern, const eng::Vec2& designPt, int z = 4);
    void addTableCopies(const std::string& pattern, const std::vector<eng::Vec2>& designPoints, int z = 4);
    // "Indication.png" parked at buildParkPoint(), stretched, pulsing between
    // 0.75 and 0.85 of the design scale for good.
    eng::Sprite* addDropIndicator(int z);

    // ---- rules the steps share ------------------------------------------------
    // Fade-to 255 and rotate-to 0, 0.0001 s each.
    static void arm(eng::Node* tool);
    // Visible and at rotation exactly 0.
    static bool isPickable(const eng::Node* tool);
    // p moved up by `designUnits`.
    static eng::Vec2 lifted(const eng::Vec2& p, float designUnits);
    // Forever: scale-to 0.15 s to 0.9 x window stretch, 0.15 s back.
    static void tablePulse(eng::Node* sprite);
    // Square with its lower-left corner at the touch, side in design units.
    static eng::Rect fingerSquare(const eng::Vec2& touch, float designSide = 30);
    static void park(eng::Node* node, const eng::Vec2& windowPoint) { node->setPosition(windowPoint); }
    void parkIndicator(const eng::Vec2& windowPoint);

    // ---- the shape of a panel step --------------------------------------------------
    // Touch begin: the first slot in first..last whose tool is pickable and
    // whose box contains the touch lifted by `liftDesign` in the slot's
    // space; 0 when none.
    int panelToolAt(const eng::Vec2& touch, float liftDesign, int first, int last) const;
    // Takes tool n: HidePanel, heldTool = n, startPoint = its position, slot
    // to z 5, StopAnimation, pick sound.
    void pickPanelTool(int n, const std::string& pickSound);
    // Touch move: the held tool under the finger, lifted by liftDesign +
    // pickPointY, in its slot's space.
    void movePanelTool(const eng::Vec2& touch, float liftDesign);
    // Drop during the move: tool hidden, slot back to z 4, slid in after
    // `inDelay`, ShowPanel, heldTool cleared. Returns the tool dropped.
    int dropPanelTool(float inDelay);
    // Touch end with a tool still held: back to its start point, slot z 4,
    // highlighted again, indicator parked, ShowPanel, heldTool cleared.
    void returnPanelTool(const eng::Vec2& indicatorPark);

    // ---- touch, narration, Back, bursts, completion ---------------------------------
    // One touch of the set in layer coordinates, kept as touchPoint (and its
    // previous location as previousTouchPoint).
    eng::Vec2 takeTouch(const eng::TouchSet& touches);
    // Touch off now, on again after `seconds` (touchEnable).
    void touchOffFor(float seconds);
    void touchEnable(float dt = 0);
    // Stops the current narration, plays `file` and keeps its id.
    unsigned narrate(const std::string& file);
    void stopNarration();
    // Stops every effect, fades (1 s) to the level screen; no progress kept.
    void keyBackClicked() override;
    // New ParticleSetup at z 500 with a local burst at `point` after `delay`.
    ParticleSetup* burstAt(const eng::Vec2& point, float delay = 0);
    // New ParticleSetup with the full-screen celebration after `delay`.
    ParticleSetup* celebrate(float delay, int z = 500);
    // HidePanel, isOpenConclusion = true, conclusion layer at z 10000.
    void LevelComplete(float dt = 0);

    void ScaleMyView_Init();
    void ScaleMyView(float dt);

    eng::Sprite* tableCopy(int i) const;
    int tableCopyCount() const { return static_cast<int>(tableCopies.size()) - 1; }

    // ---- members every experiment has -------------------------------------------------
    eng::Vec2 touchPoint;
    eng::Vec2 previousTouchPoint;
    eng::Sprite* background = nullptr;
    int stepCounter = 0;
    int heldTool = 0;              // 0 = nothing held
    eng::Vec2 startPoint;          // where the held thing was picked up
    unsigned narrationId = 0;
    std::vector<eng::Sprite*> tableCopies{nullptr};  // index 1..n
    eng::Sprite* indicator = nullptr;
    Playarea* panel = nullptr;     // same as the experiment's global
};
