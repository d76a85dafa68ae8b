// Every picture the manifest lists must be in the built asset folder, decode,
// have exactly its listed size and carry an alpha channel (the game fades
// pictures through their alpha).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "Placed.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Placed.h"

namespace {

using bbtest::Placed;

struct Entry {
    std::string file;
    int w = 0, h = 0;
    std::string what;
};

std::vector<Entry> readManifest(std::string* error) {
    std::vector<Entry> out;
    std::ifstream in(std::string(BB_SOURCE_DIR) + "/assets/manifest/pictures.tsv");
    if (!in) {
        *error = "manifest not readable";
        return out;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        std::stringstream ss(line);
        Entry e;
        std::string size;
        if (!std::getline(ss, e.file, '\t') || !std::getline(ss, size, '\t') ||
            !std::getline(ss, e.what) ||
            std::sscanf(size.c_str(), "%d x %d", &e.w, &e.h) != 2) {
            *error = "bad manifest line " + std::to_string(n) + ": " + line;
            return {};
        }
        out.push_back(e);
    }
    return out;
}

class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(Pictures, ManifestIsWellFormed) {
    std::string error;
    auto entries = readManifest(&error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(entries.empty());
    std::set<std::string> seen;
    for (const auto& e : entries) {
        EXPECT_TRUE(seen.insert(e.file).second) << "listed twice: " << e.file;
        EXPECT_GT(e.w, 0) << e.file;
        EXPECT_GT(e.h, 0) << e.file;
        EXPECT_FALSE(e.what.empty()) << e.file;
        EXPECT_EQ(e.file.size() > 4 ? e.file.substr(e.file.size() - 4) : "", ".png") << e.file;
    }
}

TEST_F(Pictures, EveryPictureDecodesAtItsSizeWithAlpha) {
    std::string error;
    auto entries = readManifest(&error);
    ASSERT_TRUE(error.empty()) << error;
    for (const auto& e : entries) {
        std::string path = std::string(BB_TEST_ASSET_DIR) + "/" + e.file;
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) {
            ADD_FAILURE() << e.file << ": " << IMG_GetError();
            continue;
        }
        EXPECT_EQ(s->w, e.w) << e.file;
        EXPECT_EQ(s->h, e.h) << e.file;
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(s->format->format)) << e.file << " has no alpha channel";
        SDL_FreeSurface(s);
    }
}

// Names the screens and experiments ask for in their unusual spellings; a
// tidy-up of the catalogue must not "fix" them.
TEST_F(Pictures, ManifestKeepsTheGameSpellings) {
    std::string error;
    auto entries = readManifest(&error);
    ASSERT_TRUE(error.empty()) << error;
    std::set<std::string> names;
    for (const auto& e : entries) names.insert(e.file);
    for (const char* n : {"Exp1_step (1).png", "Exp1_step (6).png", "Exp1_cut-ballon-bottom.png",
                          "Chinese(Simplified)0.png", "Dutch8.png", "Arabic7.png", "Leve_10.png",
                          "Lumidex Hand.png", "Exp7_Black-Transperent-Layer.png",
                          "Splash_ipad_landscape@Normal.png", "Setting_soundof.png",
                          "Playarea_Panel-Front-part.png", "Playarea_Panel-Back-Part.png"}) {
        EXPECT_TRUE(names.count(n)) << n;
    }
}

// Experiment 1 sets its six tools out on the table: each copy must stand on
// the table top (below the table edge at design y 338, where the apparatus
// area begins) and must not overlap a neighbour, or the wrong copy is picked.
TEST_F(Pictures, ExperimentOneTableCopiesFitTheirPlaces) {
    struct Place { int tool; float x, y; };
    const Place places[] = {{1, 558, 169}, {2, 815, 144}, {3, 711, 155},
                            {4, 937, 236}, {5, 360, 191}, {6, 173, 189}};
    struct Box { float x0, x1, y0, y1; };
    std::vector<Box> boxes;
    for (const auto& p : places) {
        std::string path = std::string(BB_TEST_ASSET_DIR) + "/Exp1_TableButton_" + std::to_string(p.tool) + ".png";
        SDL_Surface* s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr) << path;
        Box b{p.x - s->w / 2.f, p.x + s->w / 2.f, p.y - s->h / 2.f, p.y + s->h / 2.f};
        SDL_FreeSurface(s);
        EXPECT_LE(b.y1, 338.f) << "tool " << p.tool << " reaches above the table";
        EXPECT_GE(b.y0, 0.f) << "tool " << p.tool << " leaves the screen";
        EXPECT_LE(b.x1, 1024.f) << "tool " << p.tool << " leaves the screen";
        boxes.push_back(b);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            bool apart = boxes[i].x1 < boxes[j].x0 || boxes[j].x1 < boxes[i].x0 ||
                         boxes[i].y1 < boxes[j].y0 || boxes[j].y1 < boxes[i].y0;
            EXPECT_TRUE(apart) << "table copies " << i + 1 << " and " << j + 1 << " overlap";
        }
}

// Experiment 1's animated pictures line up with the moves the scene makes:
// the bottle is cut where the cutter's stroke ends, the stream leaves the
// tipped jug's spout and lands in the bowl, the balloon skin follows the hand
// up, and the water in the bottle is the bowl's yellow.
TEST_F(Pictures, ExperimentOneMovesAndPicturesAgree) {
    {
        // the cutter slides down to design y 527; the upper half is cut there
        Placed upper("Exp1_plasticbottle-up.png", 512, 549);
        Placed lower("Exp1_plasticbottle-bottom.png", 512, 549);
        ASSERT_TRUE(upper.ok() && lower.ok());
        EXPECT_NEAR(upper.bottomY(), 527, 6);
        EXPECT_NEAR(lower.topY(), 527, 6);
    }
    {
        // both halves stand at (512, 549) and the bottle they make stands on
        // the table's back edge (y 338); set aside at (312, 549), the half
        // closed by the balloon stands on the table too, under the window
        // (x 228 to 452 above y 546), not on its pane
        Placed lower("Exp1_plasticbottle-bottom.png", 512, 549);
        Placed aside("Exp1_plasticbottle-top-with-balloon.png", 312, 549);
        ASSERT_TRUE(lower.ok() && aside.ok());
        for (const Placed* p : {&lower, &aside}) {
            EXPECT_LE(p->bottomY(), 340.f) << "above the table";
            EXPECT_GE(p->bottomY(), 325.f) << "sunk into the table";
        }
        EXPECT_LE(aside.topY(), 548.f) << "in front of the window";
    }
    {
        // the bowl's rim runs at design y 417 from x 345 to 725; the stream
        // shows while the water surface stands at y 298
        Placed stream("Exp1_fall.png", 623, 368);
        ASSERT_TRUE(stream.ok());
        const auto [topX, topY] = stream.topPoint();
        for (int frame : {4, 5}) {
            Placed jug("Exp1_step (" + std::to_string(frame) + ").png", 755, 435);
            ASSERT_TRUE(jug.ok());
            EXPECT_TRUE(jug.solidNear(topX, topY, 8)) << "frame " << frame << " pours from elsewhere";
        }
        EXPECT_GT(topY, 417.f) << "the stream starts below the rim";
        EXPECT_GT(topX, 345.f);
        EXPECT_LT(topX, 725.f);
        EXPECT_LT(stream.bottomY(), 310.f) << "the stream stops short of the water";
    }
    {
        // the pinching hand (110 x 130 at scale 0.8) rises with each pull;
        // the skin's peak stays between its fingertips and its palm
        Placed rest("Exp1_hand.png", 548, 639, 0.8f);
        ASSERT_TRUE(rest.ok());
        const float fingertips = rest.bottomY();
        const struct { const char* bottle; float handUp; } stages[] = {
            {"Exp1_bottle-1.png", 0}, {"Exp1_bottle-2.png", 28}, {"Exp1_bottle-3.png", 45}, {"Exp1_bottle-4.png", 67}};
        for (const auto& st : stages) {
            Placed bottle(st.bottle, 536, 498);
            ASSERT_TRUE(bottle.ok()) << st.bottle;
            const float peak = bottle.topY();
            EXPECT_GE(peak, fingertips + st.handUp) << st.bottle << ": the skin does not reach the fingers";
            EXPECT_LE(peak, fingertips + st.handUp + 30) << st.bottle << ": the skin pokes through the hand";
            EXPECT_LT(bottle.bottomY(), 337.f) << st.bottle << ": the neck is out of the water";
        }
    }
    {
        // yellow, not the pale beige of water seen through the plastic: near
        // the full bottle's centre and in the bowl's coloured water alike
        Placed bottle("Exp1_bottle-4.png", 536, 498);
        Placed bowl("Exp1_color-water-fill.png", 533, 237);
        ASSERT_TRUE(bottle.ok() && bowl.ok());
        for (const Uint8* c : {bottle.px(65, 300), bowl.px(165, 60)}) {
            const int r = c[0], g = c[1], b = c[2], a = c[3];
            EXPECT_GT(r, 200);
            EXPECT_GT(g, 140);
            EXPECT_LT(b, 120) << "rgb " << r << " " << g << " " << b;
            EXPECT_GT(a, 128);
        }
    }
}

}  // namespace
