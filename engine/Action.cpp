// Timed actions, composites, eases and the action manager.
//
// Call-back steps may stop, restart or destroy anything, the node running
// them included. Composites therefore check after every inner call whether
// they are still the same run (startCount) and still started; the manager
// never erases while it iterates and never touches a target whose actions
// have all been removed.
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/ProgressBar.h"

namespace eng {

namespace {

// Tolerance for "the time has come": ticks of 1/60 s summed in double land a
// hair below round figures.
constexpr double kTimeEps = 1e-9;

// Keeps the concrete type, so each create() can build, autorelease and return the object in one
// expression.
template <class T>
T* autoreleased(T* obj) {
    obj->autorelease();
    return obj;
}

// At t == 1.0 the end value is returned as it is, because a + (b - a) may round to something
// slightly different. A t below 0 or above 1 extrapolates, and the back eases rely on that.
inline double lerp(double a, double b, double t) { return t == 1.0 ? b : a + (b - a) * t; }

constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;

}  // namespace

// ---- Action -------------------------------------------------------------------

double Action::seconds(double s) {
    if (!(s > 0)) return 0;  // negative and NaN
    // Values this large skip the rounding, and infinity passes through unchanged.
    if (s >= 1e6 || std::isinf(s)) return s;
    // Rounds to whole microseconds, which strips the noise of a float argument: 0.1f is
    // 0.10000000149 as a double and comes out as 0.1.
    return std::round(s * 1e6) / 1e6;
}

// The same object can be run again, so done_ is cleared here. The new value of starts_ lets a
// composite that saved the old one notice that it was restarted from inside a call.
void Action::startWithTarget(Node* target) {
    target_ = target;
    started_ = true;
    done_ = false;
    ++starts_;
}

// Clears the target as well, which is why the update() methods test target_ before using it. done_
// is left as it was.
void Action::stop() {
    started_ = false;
    target_ = nullptr;
}

// ---- FiniteAction -------------------------------------------------------------

void FiniteAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

// Returns the part of dt that was not needed, so that a sequence can hand it to the next step.
// With a duration of 0.5, 0.4 elapsed and a dt of 0.2, elapsed_ becomes 0.6, update(1.0) runs and
// 0.1 is returned.
double FiniteAction::step(double dt) {
    if (done_) return dt;
    // Negative and NaN ticks count as zero time; an instant still completes on such a tick.
    if (!(dt > 0)) dt = 0;
    elapsed_ += dt;
    if (duration_ <= kInstant || elapsed_ >= duration_ - kTimeEps) {
        // An end reached within the tolerance can leave elapsed_ a hair below duration_, so the
        // remainder is held at zero or above. It must be worked out before update(), after which
        // the members may be gone.
        double left = std::min(dt, std::max(0.0, elapsed_ - duration_));
        elapsed_ = duration_;
        done_ = true;
        update(1.0);  // may stop or destroy anything: touch nothing after it
        return left;
    }
    // Progress is below 1 here, so update() sees exactly 1.0 from this method just once per run,
    // at the end. A zero duration has already been caught above, so the division is defined.
    update(elapsed_ / duration_);
    return 0;
}

// ---- moves ----------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return autoreleased(new MoveBy(duration, delta)); }

// Shared by MoveBy and MoveTo. previous_ starts out equal to the current position, so the first
// update() sees no drift unless something else moved the node in between.
void MoveBy::begin(const Vec2& end) {
    start_ = previous_ = target_->getPosition();
    end_ = end;
    dx_ = static_cast<double>(end.x) - start_.x;
    dy_ = static_cast<double>(end.y) - start_.y;
    driftX_ = driftY_ = 0;
}

// begin() derives dx_ and dy_ from an end point already rounded to float. They are then replaced
// by the requested delta, so that a small move far from the origin keeps its exact length between
// the two ends.
void MoveBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (!target) return;
    const Vec2& p = target->getPosition();
    begin(Vec2(p.x + delta_.x, p.y + delta_.y));
    dx_ = delta_.x;
    dy_ = delta_.y;
}

void MoveBy::update(double t) {
    if (!target_) return;
    // Whatever moved the node since our last write (another move, a direct
    // set) is drift we carry along, so concurrent moves add up.
    const Vec2& now = target_->getPosition();
    // Example: a move from 0 by 100 wrote 50 at t = 0.5, then something else pushed the node to
    // 60. The drift becomes 10, and at t = 0.6 this writes 60 + 10 = 70 instead of pulling the
    // node back.
    driftX_ += static_cast<double>(now.x) - previous_.x;
    driftY_ += static_cast<double>(now.y) - previous_.y;
    double bx, by;
    // The stored end point is used at the end, so the rounding of start + delta * t cannot leave
    // the node slightly off.
    if (t == 1.0) {
        bx = end_.x;
        by = end_.y;
    } else {
        bx = start_.x + dx_ * t;
        by = start_.y + dy_ * t;
    }
    Vec2 p(static_cast<float>(bx + driftX_), static_cast<float>(by + driftY_));
    target_->setPosition(p);
    // Read back rather than taken from p, so that only changes made after this write count as
    // drift next time.
    previous_ = target_->getPosition();
}

// A clone is built from the parameters alone; position, drift and elapsed time belong to a run and
// are set when the copy is started.
Action* MoveBy::clone() const { return MoveBy::create(static_cast<float>(duration_), delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& target) { return autoreleased(new MoveTo(duration, target)); }

// The distance is measured at start, not at creation, so a restart heads for the same point from
// wherever the node is then. delta_ is overwritten on each start and is not an input here.
void MoveTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (!target) return;
    begin(to_);
    delta_ = Vec2(static_cast<float>(dx_), static_cast<float>(dy_));
}

Action* MoveTo::clone() const { return MoveTo::create(static_cast<float>(duration_), to_); }

// ---- scale, rotate, fade ------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s) { return autoreleased(new ScaleTo(duration, s, s)); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return autoreleased(new ScaleTo(duration, sx, sy)); }

// The starting scale is read when the action starts, so within a sequence it picks up what the
// earlier steps left.
void ScaleTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    if (!target_) return;
    target_->setScale(static_cast<float>(lerp(startX_, endX_, t)), static_cast<float>(lerp(startY_, endY_, t)));
}

Action* ScaleTo::clone() const { return ScaleTo::create(static_cast<float>(duration_), endX_, endY_); }

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }

// The turn is a plain interpolation between the two numbers, not the shorter way round: from 350
// to 10 it goes back through 180.
void RotateTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (target) from_ = target->getRotation();
}

void RotateTo::update(double t) {
    if (target_) target_->setRotation(static_cast<float>(lerp(from_, to_, t)));
}

Action* RotateTo::clone() const { return RotateTo::create(static_cast<float>(duration_), to_); }

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (target) from_ = target->getRotation();
}

void RotateBy::update(double t) {
    if (!target_) return;
    // The last write adds the two angles directly, without passing through the multiplication by
    // t.
    target_->setRotation(t == 1.0 ? from_ + by_ : static_cast<float>(from_ + static_cast<double>(by_) * t));
}

Action* RotateBy::clone() const { return RotateBy::create(static_cast<float>(duration_), by_); }

FadeTo* FadeTo::create(float duration, int opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (target) from_ = target->getOpacity();
}

void FadeTo::update(double t) {
    if (!target_) return;
    // The end opacity is set as given, with neither the clamp nor the truncation used on the way.
    if (t == 1.0) {
        target_->setOpacity(to_);
        return;
    }
    double v = from_ + static_cast<double>(to_ - from_) * t;
    v = std::max(-1.0, std::min(256.0, v));  // eases overshoot; keep the cast defined
    // The cast drops the fraction: fading from 255 to 0 gives 127 at t = 0.5. An overshooting ease
    // can still pass -1 or 256 on to setOpacity().
    target_->setOpacity(static_cast<int>(v));
}

Action* FadeTo::clone() const { return FadeTo::create(static_cast<float>(duration_), to_); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }
Action* FadeOut::clone() const { return FadeOut::create(static_cast<float>(duration_)); }

// ---- instants ----------------------------------------------------------------------------

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(double) {
    if (target_) target_->setVisible(true);
}
Action* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(double) {
    if (target_) target_->setVisible(false);
}
Action* Hide::clone() const { return Hide::create(); }

Delay* Delay::create(float duration) { return autoreleased(new Delay(duration)); }
Action* Delay::clone() const { return Delay::create(static_cast<float>(duration_)); }

Call* Call::create(std::function<void()> fn) { return autoreleased(new Call(std::move(fn))); }

// called_ is set before the function runs, so a second update() in the same run, even one made
// from inside the function, does not call it again.
void Call::update(double) {
    if (called_ || !target_) return;
    called_ = true;
    if (fn_) {
        // The function may destroy this step (by restarting the sequence
        // that owns it, say); call a copy.
        auto fn = fn_;
        fn();
    }
}

Action* Call::clone() const { return Call::create(fn_); }

CallN* CallN::create(std::function<void(Node*)> fn) { return autoreleased(new CallN(std::move(fn))); }

// Works like Call::update(), with the node also copied to a local, since target_ is cleared when
// the function stops this step.
void CallN::update(double) {
    if (called_ || !target_) return;
    called_ = true;
    if (fn_) {
        auto fn = fn_;
        Node* node = target_;
        fn(node);
    }
}

Action* CallN::clone() const { return CallN::create(fn_); }

// Clearing called_ on each start lets a Repeat or a restarted sequence call the function once per
// pass.
void Call::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    called_ = false;
}

void CallN::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    called_ = false;
}

// ---- Sequence ---------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<Action*> steps) {
    return create(std::vector<Action*>(steps));
}

// Null steps are dropped, so the other methods can use each entry of steps_ without a test.
Sequence* Sequence::create(const std::vector<Action*>& steps) {
    auto* s = new Sequence();
    for (Action* a : steps)
        if (a) s->steps_.emplace_back(a);
    return autoreleased(s);
}

// Starts just the first step; the later ones start as step() reaches them, and so read the state
// their predecessors left. With no steps, step_ stays null and the first step() finishes at once,
// returning the whole dt.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    stepRunning_ = false;
    step_ = steps_.empty() ? nullptr : steps_[0].get();
    if (step_) {
        // Set before the call, so that a stop() made from inside the step's start also stops that
        // step.
        stepRunning_ = true;
        step_->startWithTarget(target);
    }
}

// Time left over by one step goes to the next within the same tick, so a chain does not lose a
// fraction of a tick at each joint. With a 0.1 delay followed by a move and a dt of 0.25, the
// delay returns 0.15 and the move is started and stepped by 0.15 straight away.
double Sequence::step(double dt) {
    if (done_ || !started_) return dt;
    const unsigned run = starts_;
    auto same = [&] { return started_ && starts_ == run; };
    double left = dt;
    while (Action* s = step_) {
        left = s->step(left);
        // From here on step_ and current_ may belong to another run, so nothing more may be
        // changed; returning 0 claims the tick as used up.
        if (!same()) return 0;
        if (!s->isDone()) return 0;
        // Cleared before the hook, so that a hook which stops this sequence does not stop the same
        // step a second time.
        stepRunning_ = false;
        s->stop();
        if (!same()) return 0;
        step_ = ++current_ < steps_.size() ? steps_[current_].get() : nullptr;
        if (step_) {
            stepRunning_ = true;
            step_->startWithTarget(target_);
            if (!same()) return 0;
        }
    }
    done_ = true;
    return left;
}

// The started_ test makes repeated stops harmless. Just the step now running gets its stop hook;
// finished steps had theirs in step(), and later ones were not started.
void Sequence::stop() {
    if (!started_) return;
    if (stepRunning_ && step_) {
        stepRunning_ = false;
        step_->stop();
    }
    Action::stop();
}

Action* Sequence::clone() const {
    std::vector<Action*> copies;
    copies.reserve(steps_.size());
    for (const auto& s : steps_) copies.push_back(s->clone());
    return create(copies);
}

double Sequence::getDuration() const {
    double d = 0;
    for (const auto& s : steps_) d += s->getDuration();
    return d;
}

// ---- Spawn ------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<Action*> parts) {
    auto* s = new Spawn();
    for (Action* a : parts)
        if (a) s->parts_.emplace_back(a);
    // The first 64 parts keep their running flag as a bit in mask_, and the rest have one element
    // each in more_. With 70 parts more_ holds 6, and part 69 uses more_[5].
    if (s->parts_.size() > 64) s->more_.assign(s->parts_.size() - 64, 0);
    return autoreleased(s);
}

void Spawn::setRunning(size_t i, bool on) {
    if (i >= 64) {
        more_[i - 64] = on;
    } else if (on) {
        mask_ |= 1ull << i;
    } else {
        mask_ &= ~(1ull << i);
    }
}

// Flags of an earlier run are cleared first. Each part is marked running before it starts, so a
// stop() from inside a start reaches the parts started so far and no others.
void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    const unsigned run = starts_;
    mask_ = 0;
    std::fill(more_.begin(), more_.end(), 0);
    for (size_t i = 0; i < parts_.size(); ++i) {
        setRunning(i, true);
        parts_[i]->startWithTarget(target);
        // A part's start has stopped or restarted the spawn, so the remaining parts are no longer
        // this call's to start.
        if (!started_ || starts_ != run) return;
    }
}

// Each running part gets the full dt, because the parts run side by side. With parts of 0.05 and
// 0.15 and a dt of 0.2, they leave 0.15 and 0.05, and the smaller, 0.05, is returned. An empty
// spawn finishes at once with dt untouched.
double Spawn::step(double dt) {
    if (done_ || !started_) return dt;
    const unsigned run = starts_;
    auto same = [&] { return started_ && starts_ == run; };
    bool all = true;
    double left = dt;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (!running(i)) continue;
        Action* p = parts_[i].get();
        double l = p->step(dt);
        if (!same()) return 0;
        if (!p->isDone()) {
            all = false;
            continue;
        }
        // As in Sequence, the flag goes down before the hook, so a nested stop() skips this part.
        setRunning(i, false);
        p->stop();
        if (!same()) return 0;
        left = std::min(left, l);  // the longest part decides what is left
    }
    // A part that still runs has used the whole tick, so nothing is left for whatever follows.
    if (!all) return 0;
    done_ = true;
    return left;
}

void Spawn::stop() {
    if (!started_) return;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (!running(i)) continue;
        setRunning(i, false);
        parts_[i]->stop();
    }
    Action::stop();
}

// Fills parts_ directly instead of going through create(), so more_ has to be sized here too;
// setRunning() writes to it without checking its length.
Action* Spawn::clone() const {
    auto* s = new Spawn();
    for (const auto& p : parts_) s->parts_.emplace_back(p->clone());
    if (s->parts_.size() > 64) s->more_.assign(s->parts_.size() - 64, 0);
    return autoreleased(s);
}

double Spawn::getDuration() const {
    double d = 0;
    for (const auto& p : parts_) d = std::max(d, p->getDuration());
    return d;
}

// ---- Repeat, RepeatForever ---------------------------------------------------------------------

namespace {

// Runs passes of `inner` until `dt` is used up or `more()` says stop.
// Returns true when the caller was stopped or restarted from inside.
// A pass that takes no time (or an instant one) ends the tick, so a
// zero-length inner runs once per tick instead of spinning.
template <class StillSame, class More>
bool runPasses(Action* inner, Node* target, bool& innerRunning, double& left, StillSame same, More more,
               bool& finished) {
    finished = false;
    for (;;) {
        // Kept to tell whether the pass used any time. With an inner of 0.1 and a dt of 0.25, two
        // passes finish and leave 0.15 and then 0.05, and the third takes the rest and stays
        // unfinished.
        const double before = left;
        left = inner->step(left);
        if (!same()) return true;
        if (!inner->isDone()) {
            left = 0;
            return false;
        }
        innerRunning = false;
        inner->stop();
        if (!same()) return true;
        // Asked once per finished pass, after its stop hook. When it says no, the unused time
        // stays in left for the caller to pass on.
        if (!more()) {
            finished = true;
            return false;
        }
        // The next pass is started before the check that ends the tick, so the inner action is
        // already running when the following tick steps it.
        innerRunning = true;
        inner->startWithTarget(target);
        if (!same()) return true;
        if (inner->getDuration() <= Action::kInstant || !(left < before) || left <= 0) {
            left = 0;
            return false;
        }
    }
}

}  // namespace

Repeat* Repeat::create(Action* inner, unsigned times) {
    auto* r = new Repeat();
    r->inner_ = inner;
    r->times_ = times;
    return autoreleased(r);
}

// With no inner action or a count of zero nothing is started, and step() then finishes at once
// without using any time.
void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_passes_ = 0;
    innerRunning_ = false;
    if (inner_ && times_ > 0) {
        innerRunning_ = true;
        inner_->startWithTarget(target);
    }
}

double Repeat::step(double dt) {
    if (done_ || !started_) return dt;
    if (!inner_ || times_ == 0) {
        done_ = true;
        return dt;
    }
    const unsigned run = starts_;
    double left = dt;
    bool finished = false;
    // The count goes up after each finished pass: with times_ at 3 the answers are 1 < 3, 2 < 3
    // and 3 < 3, so the third pass is the last.
    bool stale = runPasses(
        inner_.get(), target_, innerRunning_, left, [&] { return started_ && starts_ == run; },
        [&] { return ++done_passes_ < times_; }, finished);
    // The state now belongs to another run or to none; setting done_ here would end a run that has
    // just been started.
    if (stale) return 0;
    if (!finished) return 0;
    done_ = true;
    return left;
}

void Repeat::stop() {
    if (!started_) return;
    if (innerRunning_ && inner_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

Action* Repeat::clone() const { return Repeat::create(inner_ ? inner_->clone() : nullptr, times_); }

double Repeat::getDuration() const { return inner_ ? inner_->getDuration() * times_ : 0; }

RepeatForever* RepeatForever::create(Action* inner) {
    auto* r = new RepeatForever();
    r->inner_ = inner;
    return autoreleased(r);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    innerRunning_ = false;
    if (inner_) {
        innerRunning_ = true;
        inner_->startWithTarget(target);
    }
}

// done_ is not set and 0 is returned on every path, so a step placed after this one in a sequence
// is not reached. Without an inner action it stays active and does nothing.
double RepeatForever::step(double dt) {
    if (!started_ || !inner_) return 0;
    const unsigned run = starts_;
    double left = dt;
    bool finished = false;
    // The result can be ignored because nothing is touched afterwards, whether or not the run was
    // replaced.
    runPasses(
        inner_.get(), target_, innerRunning_, left, [&] { return started_ && starts_ == run; }, [] { return true; },
        finished);
    return 0;
}

void RepeatForever::stop() {
    if (!started_) return;
    if (innerRunning_ && inner_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

Action* RepeatForever::clone() const { return RepeatForever::create(inner_ ? inner_->clone() : nullptr); }

// ---- eases ------------------------------------------------------------------------------------------

double EaseBackIn::ease(double t) {
    // The ends are returned exactly, since the inner update() methods compare t with 1.0 to land
    // on their end values and rounding in the formula could miss it.
    if (t == 0.0 || t == 1.0) return t;
    // The curve dips below zero before it rises, to about -0.1 near t = 0.42, so a move of 100
    // first backs off by about 10.
    return t * t * ((kBack + 1) * t - kBack);
}

double EaseBackOut::ease(double t) {
    if (t == 0.0 || t == 1.0) return t;
    double u = t - 1;
    // The mirror image of EaseBackIn, equal to 1 - easeIn(1 - t): it passes the end to about 1.1
    // near t = 0.58 and then settles.
    return u * u * ((kBack + 1) * u + kBack) + 1;
}

double EaseBackInOut::ease(double t) {
    if (t == 0.0 || t == 1.0) return t;
    if (t < 0.5) {
        // The first half is the back-in curve run at double speed and half height. It arrives at
        // 0.5, and the second half starts there too: at t = 0.5 its v is -1 and the result is (-1
        // + 2) / 2.
        double v = 2 * t;
        return v * v * ((kBackInOut + 1) * v - kBackInOut) / 2;
    }
    double v = 2 * t - 2;
    return (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2) / 2;
}

// The duration is copied from the inner action when the ease is created; a null inner gives 0, so
// the ease then ends on its first step.
EaseBackIn::EaseBackIn(FiniteAction* inner) : FiniteAction(inner ? inner->getDuration() : 0), inner_(inner) {}

EaseBackIn* EaseBackIn::create(FiniteAction* inner) { return autoreleased(new EaseBackIn(inner)); }
EaseBackOut* EaseBackOut::create(FiniteAction* inner) { return autoreleased(new EaseBackOut(inner)); }
EaseBackInOut* EaseBackInOut::create(FiniteAction* inner) { return autoreleased(new EaseBackInOut(inner)); }

// The inner action is started but not stepped: the ease keeps the time and calls the inner
// update() directly, so the inner elapsed_ and done_ do not advance.
void EaseBackIn::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseBackIn::update(double t) {
    if (inner_ && started_) inner_->update(ease(t));
}

void EaseBackOut::update(double t) {
    if (inner_ && started_) inner_->update(ease(t));
}

void EaseBackInOut::update(double t) {
    if (inner_ && started_) inner_->update(ease(t));
}

// The inner action is stopped along with the ease, which releases its hold on the target.
void EaseBackIn::stop() {
    if (!started_) return;
    if (inner_) inner_->stop();
    FiniteAction::stop();
}

namespace {
// The downcast depends on clone() returning the same kind of action as the original; a
// FiniteAction subclass whose clone() returned something else would break it.
FiniteAction* cloneFinite(const RefPtr<FiniteAction>& a) {
    return a ? static_cast<FiniteAction*>(a->clone()) : nullptr;
}
}  // namespace

Action* EaseBackIn::clone() const { return EaseBackIn::create(cloneFinite(inner_)); }
Action* EaseBackOut::clone() const { return EaseBackOut::create(cloneFinite(inner_)); }
Action* EaseBackInOut::clone() const { return EaseBackInOut::create(cloneFinite(inner_)); }

// ---- Animate -----------------------------------------------------------------------------------------

Animate::Animate(FrameAnimation* a) : FiniteAction(a ? a->duration() : 0), animation_(a) {}

Animate* Animate::create(FrameAnimation* animation) { return autoreleased(new Animate(animation)); }

// The cast is done once per start. On a target that is not a Sprite, sprite_ is null and update()
// shows nothing, while the time still runs. shown_ at -1 makes the first update() set a picture.
void Animate::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    shown_ = -1;
}

void Animate::update(double t) {
    if (!target_ || !sprite_ || !animation_) return;
    const auto& frames = animation_->frames();
    const int n = static_cast<int>(frames.size());
    if (n == 0) return;
    // Frame k shows during [(k-1)·delay, k·delay); the last one stays.
    int k = static_cast<int>(std::floor(t * n + 1e-9));
    // With 4 frames, t = 0.5 gives index 2. At t = 1.0 the floor gives 4, which is brought back to
    // 3, and an eased t below zero is held at the first frame.
    k = std::max(0, std::min(n - 1, k));
    if (k == shown_) return;
    // Recorded before the picture is looked up, so a missing one is tried once when its frame
    // comes up, not on each tick.
    shown_ = k;
    // A frame whose picture is missing is skipped: the one before stays up.
    if (TextureCache::get()->addImage(frames[k])) sprite_->setTexture(frames[k]);
}

Action* Animate::clone() const { return Animate::create(animation_.get()); }

// ---- progress ----------------------------------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return autoreleased(new ProgressFromTo(duration, from, to, false));
}

// With fromCurrent_ set, the starting percentage is read from the bar at each start; otherwise the
// one given at creation stands.
void ProgressFromTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (!fromCurrent_) return;
    if (auto* bar = dynamic_cast<ProgressBar*>(target)) from_ = bar->getPercentage();
}

void ProgressFromTo::update(double t) {
    // The cast gives null both for a target that is not a ProgressBar and for an action already
    // stopped, so one test covers the two cases.
    auto* bar = dynamic_cast<ProgressBar*>(target_);
    if (bar) bar->setPercentage(static_cast<float>(lerp(from_, to_, t)));
}

Action* ProgressFromTo::clone() const {
    return autoreleased(new ProgressFromTo(duration_, from_, to_, false));
}

ProgressTo* ProgressTo::create(float duration, float to) { return autoreleased(new ProgressTo(duration, to)); }
Action* ProgressTo::clone() const { return ProgressTo::create(static_cast<float>(duration_), to_); }

// ---- ActionManager -------------------------------------------------------------------------------------

ActionManager::Bucket* ActionManager::bucketOf(const Node* target) {
    // index_ holds positions in buckets_, not pointers, because the vector moves its storage as it
    // grows. The pointer returned here is good just until a bucket is added or compact() runs.
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &buckets_[it->second];
}

const ActionManager::Bucket* ActionManager::bucketOf(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &buckets_[it->second];
}

// Marks the entry dead, then runs the stop hook. The action stays retained
// by the entry until compaction, so a hook (or the step on the stack that
// led here) never runs on a freed action.
void ActionManager::stopEntry(size_t b, size_t e) {
    Entry& entry = buckets_[b].entries[e];
    if (!entry.alive) return;
    // Marked dead and uncounted before the hook, so a hook that removes the same action again
    // returns at the test above. The hook may also move the storage, which is why entry is not
    // used after it.
    entry.alive = false;
    --buckets_[b].alive;
    dirty_ = true;
    Action* a = entry.action.get();
    a->stop();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    // Whether the target runs is checked on every tick, so `paused` (the
    // node is not in the running scene) needs no state of its own.
    (void)paused;
    if (!action || !target) return;
    // Holds the action through the stop and start hooks below, either of which could drop the last
    // other reference.
    RefPtr<Action> keep(action);
    enter();

    // The same object still running: stop that run (hook) and start afresh.
    if (action->isStarted()) {
        auto it = index_.find(action->getTarget());
        if (it != index_.end()) {
            const size_t b = it->second;
            for (size_t e = 0; e < buckets_[b].entries.size(); ++e) {
                if (buckets_[b].entries[e].alive && buckets_[b].entries[e].action.get() == action) {
                    stopEntry(b, e);
                    break;
                }
            }
        }
    }

    // Started before it has an entry, and the bucket is looked up afterwards, because the start
    // may itself add actions and change where buckets lie.
    action->startWithTarget(target);

    auto it = index_.find(target);
    size_t b;
    if (it == index_.end()) {
        b = buckets_.size();
        buckets_.push_back(Bucket{target, {}, 0, false});
        index_.emplace(target, b);
    } else {
        b = it->second;
    }
    // Stamped with the current tick: an action added during update() first
    // steps on the next one.
    buckets_[b].entries.push_back(Entry{std::move(keep), tick_, true});
    ++buckets_[b].alive;
    leave();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    // While busy_ is raised compact() does not run, so the position b stays valid even if hooks
    // add or remove actions.
    enter();
    const size_t b = it->second;
    buckets_[b].paused = false;
    // Hooks may add actions to this node; those are new and stay.
    const size_t n = buckets_[b].entries.size();
    for (size_t e = 0; e < n; ++e) stopEntry(b, e);
    // Set even when nothing was alive, so that a bucket kept just for its pause flag is dropped at
    // the next compaction.
    dirty_ = true;
    leave();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto stopIn = [&](size_t b) {
        for (size_t e = 0; e < buckets_[b].entries.size(); ++e) {
            if (buckets_[b].entries[e].alive && buckets_[b].entries[e].action.get() == action) {
                stopEntry(b, e);
                return true;
            }
        }
        return false;
    };
    enter();
    bool found = false;
    auto it = index_.find(action->getTarget());
    if (it != index_.end()) found = stopIn(it->second);
    // An action stopped directly has lost its target while its entry is still alive, so the lookup
    // above misses it and the buckets are searched one by one.
    for (size_t b = 0; !found && b < buckets_.size(); ++b) found = stopIn(b);
    leave();
}

int ActionManager::numberOfRunningActions(const Node* target) const {
    const Bucket* bk = bucketOf(target);
    return bk ? static_cast<int>(bk->alive) : 0;
}

// Compares the full length of each action, not the time it has left: a 2 s action that has run for
// 1.9 s does not count for a horizon of 1.
bool ActionManager::hasEndingActions(const Node* target, double horizon) const {
    const Bucket* bk = bucketOf(target);
    if (!bk) return false;
    for (const Entry& e : bk->entries)
        if (e.alive && e.action->getDuration() <= horizon) return true;
    return false;
}

// A target without actions gets an empty bucket to carry the flag, so actions added to it later
// are held back as well.
void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    auto it = index_.find(target);
    if (it == index_.end()) {
        index_.emplace(target, buckets_.size());
        buckets_.push_back(Bucket{target, {}, 0, true});
    } else {
        buckets_[it->second].paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Bucket* bk = bucketOf(target)) {
        bk->paused = false;
        // The bucket may have existed just to remember the pause; this lets compact() drop it.
        if (bk->alive == 0) dirty_ = true;
    }
}

void ActionManager::update(double dt) {
    // A tick requested from inside a step is ignored, so no action is stepped again while its own
    // step is still on the stack.
    if (updating_) return;
    if (dirty_ && busy_ == 0) compact();
    // Raised before the loop: actions added between ticks carry the older number and step now,
    // while those added during the loop carry this one and wait.
    ++tick_;
    updating_ = true;
    enter();
    const size_t nb = buckets_.size();
    for (size_t b = 0; b < nb; ++b) {
        const size_t ne = buckets_[b].entries.size();
        for (size_t e = 0; e < ne; ++e) {
            // Re-read every time: steps may add buckets and entries (moving
            // storage), remove this node's actions or destroy it. A bucket
            // with nothing alive is never dereferenced.
            Bucket& bk = buckets_[b];
            if (bk.alive == 0 || bk.paused || !bk.target->isRunning()) break;
            Entry& entry = bk.entries[e];
            if (!entry.alive || entry.stamp == tick_) continue;
            Action* a = entry.action.get();
            a->step(dt);
            // Looked up again by index because the step may have moved the entries. If the step
            // removed the action, its stop hook has already run; otherwise a finished action gets
            // its hook here.
            if (buckets_[b].entries[e].alive && a->isDone()) stopEntry(b, e);
        }
    }
    updating_ = false;
    leave();
    if (busy_ == 0 && dirty_) compact();
}

void ActionManager::removeAll() {
    enter();
    // The size is read again each time round, so buckets added by stop hooks are emptied too.
    // Actions that a hook adds to the bucket being emptied, or to an earlier one, stay.
    for (size_t b = 0; b < buckets_.size(); ++b) {
        buckets_[b].paused = false;
        const size_t n = buckets_[b].entries.size();
        for (size_t e = 0; e < n; ++e) stopEntry(b, e);
    }
    dirty_ = true;
    leave();
    if (busy_ == 0) compact();
}

// Removals outside a tick leave their dead entries to the next tick's
// compaction: a scene of thousands of nodes is torn down one node at a
// time, and compacting after each would be quadratic.
void ActionManager::leave() { --busy_; }

void ActionManager::compact() {
    // Cleared at the start, so that removals made by destructors during the final release mark the
    // manager dirty again for a later compaction.
    dirty_ = false;
    // Releasing an action can release what its call-backs captured, nodes
    // included, whose destructors call back into us: release only once the
    // buckets are consistent again.
    std::vector<RefPtr<Action>> released;
    ++busy_;
    // w is the place for the next bucket kept. If bucket 1 of three is dropped, bucket 2 moves to
    // place 1 and its index_ entry is changed to 1; without that, lookups would reach the wrong
    // bucket.
    size_t w = 0;
    for (size_t b = 0; b < buckets_.size(); ++b) {
        Bucket& bk = buckets_[b];
        for (Entry& x : bk.entries)
            if (!x.alive) released.push_back(std::move(x.action));
        // An empty but paused bucket stays, otherwise the pause would be forgotten. The target of
        // a dropped bucket may be destroyed already, so its pointer serves just as a key.
        if (bk.alive == 0 && !bk.paused) {
            auto it = index_.find(bk.target);
            if (it != index_.end() && it->second == b) index_.erase(it);
            continue;
        }
        auto& es = bk.entries;
        // The remaining entries keep their order, so a node's actions go on being stepped in the
        // order they were added.
        es.erase(std::remove_if(es.begin(), es.end(), [](const Entry& x) { return !x.alive; }), es.end());
        if (w != b) {
            buckets_[w] = std::move(bk);
            index_[buckets_[w].target] = w;
        }
        ++w;
    }
    buckets_.erase(buckets_.begin() + static_cast<std::ptrdiff_t>(w), buckets_.end());
    --busy_;
    // The last step on purpose: destructors run here and may add or remove actions, and by now
    // buckets_ and index_ agree and busy_ is back to its former value.
    released.clear();
}

}  // namespace eng
