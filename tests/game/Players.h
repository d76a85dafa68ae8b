// Each experiment played as a child plays it, from its scene in view (the
// instruction just over) to its last step made: every tool set on the
// table and every step, each kind of drag first let go in the wrong place
// and undone. The celebration and the conclusion come after; the caller
// waits for them. Each lives beside its experiment's own tests and is what
// that file's road test plays; the ten levels in a row play them all.
// Call them under ASSERT_NO_FATAL_FAILURE: a step that does not take ends
// the player.
#pragma once

#include <functional>

#include "Driver.h"

namespace bbtest {

// Run whenever the child has something new in front of it (to look for
// sprites without a picture, say); may be empty.
using Look = std::function<void()>;

void playExperiment1(Driver& d, const Look& look = {});
void playExperiment3(Driver& d, const Look& look = {});
void playExperiment5(Driver& d, const Look& look = {});
void playExperiment6(Driver& d, const Look& look = {});
void playExperiment7(Driver& d, const Look& look = {});
void playExperiment8(Driver& d, const Look& look = {});
void playExperiment9(Driver& d, const Look& look = {});
void playExperiment10(Driver& d, const Look& look = {});
void playExperiment11(Driver& d, const Look& look = {});
void playExperiment12(Driver& d, const Look& look = {});

}  // namespace bbtest
