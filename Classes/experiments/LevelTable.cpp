/*
 * Keeps the levels as constant rows and finds one by page, by experiment number or by the player's
 * progress. The lookups walk the same table from its first row and hand out pointers or references
 * into it, so callers share the rows and must not free them. Page and experiment number are
 * separate keys: page 4 is experiment 6. Row order matters to the progress lookup, which keeps the
 * last match, while the two exact lookups need only unique keys.
 */
#include "experiments/LevelTable.h"

#include "experiments/Experiment1.h"
#include "experiments/Experiment10.h"
#include "experiments/Experiment11.h"
#include "experiments/Experiment12.h"
#include "experiments/Experiment3.h"
#include "experiments/Experiment5.h"
#include "experiments/Experiment6.h"
#include "experiments/Experiment7.h"
#include "experiments/Experiment8.h"
#include "experiments/Experiment9.h"

namespace {
using Layout = LevelTable::Layout;

// Two columns of three rows, left column first: experiment 1's own
// placement, which experiments 3 and 5 share.
const Layout kTwoColumns = {{
    {{174.45f, 502.68f}, {346.31f, 506.73f}}, {{186.45f, 327.98f}, {335.28f, 333.01f}},
    {{177.53f, 161.32f}, {341.28f, 150.29f}}, {{617.87f, 492.71f}, {807.56f, 476.74f}},
    {{623.87f, 290.05f}, {767.68f, 288.10f}}, {{613.82f, 136.35f}, {806.59f, 133.35f}},
}};
// The same two columns with each name starting right of its picture.
const Layout kTwoColumnsLeftNames = {{
    {{180.0f, 503.0f}, {262.0f, 503.0f}}, {{180.0f, 328.0f}, {262.0f, 328.0f}},
    {{180.0f, 161.0f}, {262.0f, 161.0f}}, {{625.0f, 503.0f}, {707.0f, 503.0f}},
    {{625.0f, 328.0f}, {707.0f, 328.0f}}, {{625.0f, 161.0f}, {707.0f, 161.0f}},
}, true};
// Nine items in three columns of 4, 4 and 1.
const Layout kThreeColumns = {{
    {{133.0f, 548.64f}, {196.5f, 548.64f}},  {{133.0f, 409.86f}, {196.5f, 409.86f}},
    {{133.0f, 287.0f}, {196.5f, 282.1f}},    {{133.0f, 143.0f}, {196.5f, 141.38f}},
    {{451.0f, 548.64f}, {531.94f, 548.64f}}, {{451.0f, 409.86f}, {531.94f, 409.86f}},
    {{451.0f, 287.0f}, {531.94f, 282.1f}},   {{451.0f, 143.0f}, {531.94f, 141.38f}},
    {{768.0f, 548.64f}, {833.5f, 548.64f}},
}, true};

// Language 4's names are long: 20 points for the levels that ask for it.
const LevelTable::NameSize kSmallerInLanguage4 = {.item = 0, .points = 20, .languages = {4}};

const std::vector<LevelTable::Row> kRows = {
    {.page = 1,
     .experiment = 1,
     .scene = &Experiment1::scene,
     .equipment = {"Balloon", "Bowl", "Cutter", "Plastic Bottle", "Water", "Food Coloring"},
     .layout = &kTwoColumns,
     .nameSizes = {{.item = 6, .points = 25}, {.item = 6, .points = 20, .languages = {1}}},
     .instructionSeconds = 4,
     .conclusionSeconds = 14,
     .opens = 3},
    {.page = 2,
     .experiment = 3,
     .scene = &Experiment3::scene,
     .equipment = {"Cutter", "Bottle", "Rubber Band", "Liquid Soap", "Fabric"},
     .layout = &kTwoColumns,
     .instructionSeconds = 5,
     .conclusionSeconds = 29,
     .opens = 5},
    {.page = 3,
     .experiment = 5,
     .scene = &Experiment5::scene,
     .equipment = {"Bowl With Water", "Compass", "Cork", "Magnet", "Needle"},
     .layout = &kTwoColumns,
     .instructionSeconds = 5,
     .conclusionSeconds = 23,
     .opens = 6},
    {.page = 4,
     .experiment = 6,
     .scene = &Experiment6::scene,
     .equipment = {"Glue", "Magnet", "Paper", "Pin", "Thread", "Wooden Stand"},
     .layout = &kTwoColumnsLeftNames,
     .nameSizes = {{.item = 6, .points = 20, .languages = {3, 4}}},
     .instructionSeconds = 5,
     .conclusionSeconds = 18,
     .opens = 7},
    {.page = 5,
     .experiment = 7,
     .scene = &Experiment7::scene,
     .equipment = {"Air Pump", "Balloon", "Lid", "Drill", "Bottle", "Screwdriver", "Straw", "Tape",
                   "Water Jug"},
     .layout = &kThreeColumns,
     .nameSizes = {kSmallerInLanguage4,
                   {.item = 1, .points = 20, .languages = {1, 2}},
                   {.item = 3, .points = 20, .languages = {1, 2}},
                   {.item = 4, .points = 20, .languages = {2}},
                   {.item = 9, .points = 20, .languages = {2}},
                   {.item = 9, .points = 15, .languages = {3, 4}}},
     .instructionSeconds = 4,
     .conclusionSeconds = 24,
     .opens = 8},
    {.page = 6,
     .experiment = 8,
     .scene = &Experiment8::scene,
     .equipment = {"Bowl", "Clay Boat", "Clay Lump", "Tongs", "Water"},
     .layout = &kTwoColumnsLeftNames,
     .instructionSeconds = 6,
     .conclusionSeconds = 33,
     .opens = 9},
    {.page = 7,
     .experiment = 9,
     .scene = &Experiment9::scene,
     .equipment = {"Cardboard", "Cutter", "Piece of Mesh", "Plastic Bottle", "Rubber Band", "Water Jug"},
     .layout = &kTwoColumnsLeftNames,
     .nameSizes = {kSmallerInLanguage4},
     .instructionSeconds = 5,
     .conclusionSeconds = 22,
     .opens = 10},
    {.page = 8,
     .experiment = 10,
     .scene = &Experiment10::scene,
     .equipment = {"Dry Yeast", "Cap With Hole", "Hydrogen Peroxide", "Jar", "Lighter", "Pasta"},
     .layout = &kTwoColumnsLeftNames,
     .nameSizes = {kSmallerInLanguage4},
     .instructionSeconds = 7,
     .conclusionSeconds = 35,
     .opens = 11},
    {.page = 9,
     .experiment = 11,
     .scene = &Experiment11::scene,
     .equipment = {"Wooden Stick", "Table Fan", "Glue", "Paper", "Pin", "Scissors"},
     .layout = &kTwoColumnsLeftNames,
     .nameSizes = {kSmallerInLanguage4},
     .instructionSeconds = 4,
     .conclusionSeconds = 13,
     .opens = 12},
    // The last level records a key of its own too, though no level reads it.
    {.page = 10,
     .experiment = 12,
     .scene = &Experiment12::scene,
     .equipment = {"Lid", "Dropper", "Bottle", "Water Bowl"},
     .layout = &kTwoColumnsLeftNames,
     .nameSizes = {kSmallerInLanguage4, {.item = 1, .points = 20, .languages = {1}}},
     .instructionSeconds = 6,
     .conclusionSeconds = 27,
     .opens = 13},
};
}  // namespace

// Returns the table itself, not a copy, so pointers to its rows stay good while the program runs.
const std::vector<LevelTable::Row>& LevelTable::rows() { return kRows; }

// Takes the strip's page, not the experiment number: onPage(7) gives experiment 9.
const LevelTable::Row* LevelTable::onPage(int page) {
    for (const Row& row : kRows) {
        // The address is that of the stored row, not of a loop copy, because row is a reference.
        if (row.page == page) return &row;
    }
    // Reached for pages such as 0 or 11; callers have to test for null before reading a field.
    return nullptr;
}

// Takes the experiment number, not the page: ofExperiment(9) gives the row of page 7.
const LevelTable::Row* LevelTable::ofExperiment(int experiment) {
    for (const Row& row : kRows) {
        if (row.experiment == experiment) return &row;
    }
    // The numbering has gaps, so null is an ordinary answer here; opensAfter relies on it for its
    // fallback.
    return nullptr;
}

// Starts from page 1 so that a phase below every row still has a page. Phase 4 passes rows 1 and 3
// and stops matching at 5, giving page 2; phase 6 gives page 4; phase 13 gives page 10.
int LevelTable::pageOnArrival(int runningPhase) {
    int page = 1;
    for (const Row& row : kRows) {
        // There is no early exit: each match overwrites the one before, which is right only while
        // experiments rise from row to row.
        if (row.experiment <= runningPhase) page = row.page;
    }
    return page;
}

// The next experiment is read from the row because numbers are skipped: opensAfter(1) is 3, not 2.
int LevelTable::opensAfter(int experiment) {
    const Row* row = ofExperiment(experiment);
    // A number without a row falls back to the next integer, so 2 gives 3.
    return row ? row->opens : experiment + 1;
}
