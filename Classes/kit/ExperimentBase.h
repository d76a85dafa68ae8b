// What every experiment scene shares: the build helpers in their usual
// order, arming and picking of panel tools, the drop indicator and the table
// pulse, the shape of a drag step, touch off/on around animations,
// narration, the Back key, local bursts and the hand-over to the conclusion.
// Each experiment derives from it and keeps its own values and steps.
#pragma once

#include <climits>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/Check.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

#include "services/DesignSpace.h"

class Playarea;
class ParticleSetup;

// ---- steps as rows ------------------------------------------------------------------
// An experiment's drag steps are tables: pick rows (what the finger must be
// on at which counter value, the drag state it starts), drag rows (how the
// held sprite follows, where the indicator shows, the drop test, the step
// that runs on success) and undo rows (touch end with something held). Each
// row points at the step's own member function; ExperimentBase runs them.
// Gestures that are not drags stay hand-written in the experiment.

// A row's step value that matches every counter value.
constexpr int kAnyStep = INT_MIN;

// A thing a row names: table copy n, a sprite member of the experiment, or
// a getter for anything else.
template <class E>
struct Thing {
    int copy = 0;
    eng::Sprite* E::*member = nullptr;
    eng::Node* (E::*getter)() const = nullptr;

    // noexcept spelled out: g++ 12 stops with an internal error on a row
    // that leaves out a field of this type otherwise.
    Thing() noexcept = default;
    Thing(int tableCopy) : copy(tableCopy) {}
    Thing(eng::Sprite* E::*m) : member(m) {}
    Thing(eng::Node* (E::*g)() const) : getter(g) {}
    eng::Node* of(const E& e) const;
};

// A point a row names: a design point, a sprite member's position, or a
// getter (window units). Left empty, a drop target is where the indicator is.
template <class E>
struct Where {
    enum Kind { kSame, kDesign, kSprite, kGetter } kind = kSame;
    float x = 0, y = 0;
    eng::Sprite* E::*member = nullptr;
    eng::Vec2 (E::*getter)() const = nullptr;

    Where() noexcept = default;  // noexcept: as Thing's
    Where(float designX, float designY) : kind(kDesign), x(designX), y(designY) {}
    Where(eng::Sprite* E::*m) : kind(kSprite), member(m) {}
    Where(eng::Vec2 (E::*g)() const) : kind(kGetter), getter(g) {}
    eng::Vec2 at(const E& e) const;
};

// How the held sprite follows the finger: moved right and up by design
// units, plus pickPointY where asked.
struct Follow {
    float right = 0, up = 0;
    bool withPickY = false;
    int z = 0;  // draw order while carried; 0 leaves it
};

enum class Drop {
    BoxHoldsTarget,     // the held sprite's box contains the target point
    BoxMeetsIndicator,  // the held sprite's box meets the indicator's box
    FingerMeetsSquare,  // the finger square meets a square of the same side at the target
    FingerMeetsIndicator,  // the finger square meets the indicator's box
    FingerMeetsBox,     // the finger square meets the box of the row's `dropBox`
    BoxMeetsBox,        // the held sprite's box meets the box of the row's `dropBox`
    Own,                // the row's own test (`ownTest`)
};

// Rows are written with named fields in this order
// (`{.step = 2, .held = kHeld, .carried = kBottle, ...}`). A field without a
// default is one every row names (g++ warns when one is left out); a field
// with a default is left out where the row does not need it.
template <class E>
struct PickRow {
    int step;                    // counter value (kAnyStep: any)
    Thing<E> touched;            // its box must hold the touch point
    int held = 0;                // drag state the pick starts (0: the pick marks its sprite itself)
    void (E::*pick)() = nullptr;  // the step's own pick, after the common part
    bool (E::*when)(eng::Node* touched) const = nullptr;  // a further condition
    const char* sound = nullptr;  // instead of the pick sound; "" for none (a tap or a press)
    bool hidesSettings = true;    // the settings control hides (where pickHidesSettings allows)
};

template <class E>
struct DragRow {
    int step;                    // counter value (kAnyStep: any)
    int held;                    // the held key (the experiment's heldKey())
    Thing<E> carried;            // what follows the finger
    Follow follow{};             // how it follows, unless ownFollow does it
    Where<E> indicator;          // where the drop indicator shows
    Drop drop;                   // the drop test
    void (E::*onDrop)();         // the step, run once the drop test passes
    Where<E> target{};           // the drop's target; left out: the indicator's place
    float fingerSide = 30;       // the finger square's side, and the target square's, design units
    void (E::*ownFollow)(const eng::Vec2& touch) = nullptr;  // a follow of its own
    Thing<E> dropBox{};          // FingerMeetsBox, BoxMeetsBox: whose box takes the drop
    float targetSide = 0;        // FingerMeetsSquare: the target square's side, when not fingerSide
    bool (E::*when)() const = nullptr;  // a further condition
    bool (E::*ownTest)() const = nullptr;  // the test of Drop::Own
};

template <class E>
struct UndoRow {
    int step;                    // counter value (kAnyStep: any)
    int held;                    // the held key
    void (E::*undo)();           // what touch end does with it
};

// Phase 1, the same in every experiment: a panel tool to its table copy.
struct PanelPhase {
    int first = 1, last = 4;     // slots tried at touch begin, in order
    float pickLift = 30;         // the pick test's point above the finger, design units
    float moveLift = 40;         // the held tool above the finger, design units
    std::string pickSound;
    eng::Vec2 missPark;          // the indicator after a drag that missed (window units)
    bool moveLiftByWidth = false;  // moveLift scales with the window's width, without pickPointY
    std::string returnSound;     // played when a tool goes back; none when empty
    bool showOnReturn = true;    // a tool that goes back shows the settings control again
    bool rearmOnReturn = false;  // a tool that goes back is armed again
};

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
    // slot 4 after 0.2 s, 3 after 0.7 s, 2 after 1.2 s, 1 after 1.7 s (all
    // later by firstDelay - 0.2).
    void offerFirstTools(int count = 4, float firstDelay = 0.2f);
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
    // Whether a touch at p (in node's parent's space) takes `node`: its box,
    // grown about its centre to the finger's reach while it is visible.
    static bool inReach(const eng::Node* node, const eng::Vec2& p) {
        const eng::Rect box = node->boundingBox();
        return (node->isVisible() ? eng::FingerChoice::grown(box, fingerReach()) : box).containsPoint(p);
    }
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
    // Panel tool n drawn at a point of this layer (it lives in its slot's space).
    void placePanelTool(int n, const eng::Vec2& layerPoint);
    // Where a held thing following `f` stands for the current touch point.
    eng::Vec2 followed(const Follow& f) const;
    // Drop during the move: tool hidden, slot back to z 4, slid in after
    // `inDelay`, ShowPanel, heldTool cleared. Returns the tool dropped.
    int dropPanelTool(float inDelay);
    // Touch end with a tool still held: back to its start point, slot z 4,
    // highlighted again, indicator parked, ShowPanel, heldTool cleared.
    void returnPanelTool(const eng::Vec2& indicatorPark);

    // Slots shown and hidden when the panel offers its later tools.
    void swapSlots(std::initializer_list<int> shown, std::initializer_list<int> hidden);
    // Slides out `slots` in the order given, the first after `firstDelay`,
    // each next one `gap` later (offerFirstTools goes from the top down).
    void offerTools(std::initializer_list<int> slots, float firstDelay = 0.2f, float gap = 0.5f);
    // A second narration beside narrationId: stops the clip kept in
    // `channel`, plays `file` and keeps its id there.
    unsigned narrateOn(unsigned& channel, const std::string& file);
    // The delayed StartAnimation and a rotate-to 0 at once (0.0001 s): the
    // tool can be picked while it still waits, dim, for its highlight.
    void highlightLater(float delay, int n);

    // Sprite `file` at a design point with the window stretch times `scale`,
    // added to `parent` (the layer when null).
    eng::Sprite* addSprite(const std::string& file, const eng::Vec2& designPt, int z, float scale = 1,
                           bool visible = false, eng::Node* parent = nullptr);

    // ---- phase 1 and the rows -------------------------------------------------------------
    // Touch begin: picks the first pickable tool of panelPhase's slots under
    // the lifted point. Touch move: the held tool follows, the indicator sits
    // on its table copy, and a finger square meeting the copy's box calls
    // toolLanded. Touch end: a tool still held goes back.
    bool panelPhaseBegan();
    void panelPhaseMoved();
    void panelPhaseEnded();
    virtual void toolLanded(int /*tool*/) {}
    // Where panel tool n lands: its table copy unless the experiment says otherwise.
    virtual eng::Node* landingPlace(int n) const { return tableCopy(n); }

    // The rows' loop, one function per touch phase; each returns whether a
    // row applied. E is the experiment; its heldKey() names what is held.
    template <class E>
    bool pickByRows(E& e, const std::vector<PickRow<E>>& rows);
    template <class E>
    bool dragByRows(E& e, const std::vector<DragRow<E>>& rows);
    template <class E>
    bool undoByRows(E& e, const std::vector<UndoRow<E>>& rows);
    int heldKey() const { return heldTool; }

    // ---- touch, narration, Back, bursts, completion ---------------------------------
    // One touch of the set in layer coordinates, kept as touchPoint (and its
    // previous location as previousTouchPoint).
    eng::Vec2 takeTouch(const eng::TouchSet& touches);
    // Touch off now, on again after `seconds` through the experiment's touch
    // callback (touchEnable unless useTouchCallback named another). One
    // identity for every request, so a pending one keeps its first time.
    void touchOffFor(float seconds);
    void touchEnable(float dt = 0);
    template <class T>
    void useTouchCallback(void (T::*cb)(float)) { touchCallback = static_cast<Callback>(cb); }
    // Stops the current narration, plays `file` and keeps its id.
    unsigned narrate(const std::string& file);
    void stopNarration();
    // The same for a scene that keeps more than one clip: stops the one kept
    // in `id`, plays `file` and keeps its id there.
    unsigned narrate(const std::string& file, unsigned& id);
    // The node whose space touches are read in (the layer unless the
    // experiment says otherwise).
    virtual const eng::Node* touchSpace() const { return this; }
    // A touch the system cancels, or one still down when a timer switches
    // touch off, ends the gesture as the finger's lift does: what is held
    // goes back, or the step's touch-end work runs.
    void touchesCancelled(const eng::TouchSet& touches) override { touchesEnded(touches); }
    void touchesCutOff(const eng::TouchSet& touches) override { touchesEnded(touches); }
    // Stops every effect, fades (1 s) to the level screen; no progress kept.
    void keyBackClicked() override;
    // New ParticleSetup at z 500 with a local burst at `point` after `delay`.
    ParticleSetup* burstAt(const eng::Vec2& point, float delay = 0);
    // A burst at `point` through a layer the experiment keeps: two asked for
    // while one is pending merge into one (the first time, the last point).
    void burstVia(ParticleSetup* layer, const eng::Vec2& point, float delay = 0);
    ParticleSetup* addParticleLayer(int z);
    // New ParticleSetup with the full-screen celebration after `delay`.
    ParticleSetup* celebrate(float delay, int z = 500);
    // Touch off where completeTouchOff says so, HidePanel, isOpenConclusion
    // = true, conclusion layer at z 10000, then the celebration through
    // completeShower when one is set.
    void LevelComplete(float dt = 0);
    bool completeTouchOff = false;
    ParticleSetup* completeShower = nullptr;
    float completeShowerDelay = 0;

    void ScaleMyView_Init();
    void ScaleMyView(float dt);

    // Table copy i; a number that has none is a coding error (a hidden
    // stand-in comes back so a release build goes on).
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
    PanelPhase panelPhase;
    // Whether picks hide the settings control and a returned panel tool shows it again.
    bool pickHidesSettings = true;
    std::optional<eng::Vec2> parkOnDrop;  // where the indicator goes on every drop, if anywhere
    // When set, every move of a drag row takes its held sprite to this z and
    // stops its actions before it follows the finger.
    std::optional<int> dragZ;

private:
    // The common parts of the rows' loop.
    bool stepMatches(int rowStep) const { return rowStep == kAnyStep || rowStep == stepCounter; }

    void commonPick(eng::Node* touched, int held, const char* sound, bool hides);
    bool dropped(Drop drop, eng::Node* held, const eng::Vec2& target, float side, float targetSide = 0,
                 const eng::Node* box = nullptr) const;
    void commonDrop();
    eng::Sprite* standIn() const;

    Callback touchCallback = static_cast<Callback>(&ExperimentBase::touchEnable);
    mutable eng::Sprite* standIn_ = nullptr;
};

// ---- the rows' loop ------------------------------------------------------------------------

template <class E>
eng::Node* Thing<E>::of(const E& e) const {
    if (getter) return (e.*getter)();
    if (member) return e.*member;
    return e.tableCopy(copy);
}

template <class E>
eng::Vec2 Where<E>::at(const E& e) const {
    switch (kind) {
        case kDesign: return eng::Vec2(x * winW() / 1024.0f, y * winH() / 768.0f);
        case kSprite: return (e.*member) ? (e.*member)->getPosition() : eng::Vec2();
        case kGetter: return (e.*getter)();
        case kSame: break;
    }
    return eng::Vec2();
}

template <class E>
bool ExperimentBase::pickByRows(E& e, const std::vector<PickRow<E>>& rows) {
    if (heldTool != 0) return false;
    eng::FingerChoice choice(touchPoint, fingerReach());
    std::vector<std::pair<const PickRow<E>*, eng::Node*>> offered;
    for (const PickRow<E>& r : rows) {
        if (!stepMatches(r.step)) continue;
        eng::Node* touched = r.touched.of(e);
        if (!touched) continue;
        if (!inReach(touched, touchPoint)) continue;
        if (r.when && !(e.*r.when)(touched)) continue;
        choice.offer(static_cast<int>(offered.size()), touched->boundingBox(), touched->isVisible());
        offered.emplace_back(&r, touched);
    }
    if (choice.chosen() < 0) return false;
    const auto [r, touched] = offered[static_cast<size_t>(choice.chosen())];
    commonPick(touched, r->held, r->sound, r->hidesSettings);
    if (r->pick) (e.*(r->pick))();
    return true;
}

template <class E>
bool ExperimentBase::dragByRows(E& e, const std::vector<DragRow<E>>& rows) {
    const int key = e.heldKey();
    if (key == 0) return false;
    for (const DragRow<E>& r : rows) {
        if (r.held != key || !stepMatches(r.step)) continue;
        if (r.when && !(e.*r.when)()) continue;
        eng::Node* held = r.carried.of(e);
        ENG_CHECK(held, true);
        if (dragZ) {
            reorderChild(held, *dragZ);
            held->stopAllActions();
        }
        if (r.follow.z && held->getParent()) held->getParent()->reorderChild(held, r.follow.z);
        if (r.ownFollow) (e.*r.ownFollow)(touchPoint);
        else held->setPosition(followed(r.follow));
        const eng::Vec2 mark = r.indicator.at(e);
        parkIndicator(mark);
        const eng::Vec2 target = r.target.kind == Where<E>::kSame ? mark : r.target.at(e);
        const bool boxed = r.drop == Drop::FingerMeetsBox || r.drop == Drop::BoxMeetsBox;
        const eng::Node* box = boxed ? r.dropBox.of(e) : nullptr;
        const bool hit = r.drop == Drop::Own ? r.ownTest && (e.*r.ownTest)()
                                             : dropped(r.drop, held, target, r.fingerSide, r.targetSide, box);
        if (hit) {
            commonDrop();
            (e.*r.onDrop)();
        }
        return true;
    }
    return false;
}

template <class E>
bool ExperimentBase::undoByRows(E& e, const std::vector<UndoRow<E>>& rows) {
    const int key = e.heldKey();
    if (key == 0) return false;
    for (const UndoRow<E>& r : rows) {
        if (r.held != key || !stepMatches(r.step)) continue;
        (e.*r.undo)();
        return true;
    }
    return false;
}
