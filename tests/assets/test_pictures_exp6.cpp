// Experiment 6's pictures meet where the scene's moves put them: the pin
// goes into the stand's base, the magnet sits on the rod, the thread runs
// from the pin to the clip, which hangs just under the magnet once it is
// pulled up; the glue lands on the kite, the hanging kite starts where the
// kite on the stand lay; on the cutting board the cutter's blade runs along
// the dotted outline printed on the paper.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Placed.h"

namespace {

using bbtest::Placed;

struct Point { float x, y; };

const Point kStand{540.858765f, 469.765686f};
const Point kPin{661.806213f, 345.951233f};
const Point kMagnet{486.05954f, 651.459167f};
const Point kClipSet{574.90564f, 470.738434f};
const Point kKites{570.90564f, 455};
const Point kKiteOnStand{523.997437f, 358.951233f};
const Point kGlueOnKite{518.997437f, 358.951233f};
const Point kGlueSpot{556.909424f + 15, 385.945526f + 15};  // the centre of the glue's target square
const Point kCutter{761.677002f, 384.891693f};
const Point kBoard{512, 384};
const float kRodX = 486.06f;
const Point kKnot{661.8f, 343};  // where the thread is tied round the pin
// The cutter's way round the kite (the last move, off the board, left out).
const Point kCutPath[] = {{685.639038f, 532.671326f}, {606.844849f, 608.54718f}, {514.918274f, 689.367981f},
                          {435.151367f, 615.518677f}, {352.141876f, 526.672607f}, {419.100708f, 452.823303f},
                          {498.057007f, 373.948059f}, {448.121582f, 324.012665f}, {579.93158f, 324.985443f},
                          {528.050659f, 374.920837f}, {599.873352f, 450.796692f}, {675.749207f, 528.699158f}};

class ExperimentSixPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(ExperimentSixPictures, ThePinGoesIntoTheBaseAndTheMagnetSitsOnTheRod) {
    Placed stand("Exp6_Used_stand.png", kStand.x, kStand.y);
    Placed pin("Exp6_Used_push-pin--with-mask.png", kPin.x, kPin.y);
    Placed magnet("Exp6_Used_magnet.png", kMagnet.x, kMagnet.y);
    ASSERT_TRUE(stand.ok() && pin.ok() && magnet.ok());
    const float baseTop = stand.topY(stand.column(kPin.x - 6), stand.column(kPin.x + 6));
    EXPECT_NEAR(pin.bottomY(), baseTop, 4) << "the pin's point is hidden in the base, its collar on top";
    EXPECT_GT(baseTop, 300.f) << "the base stands on the table";
    const float rodTop = stand.topY(stand.column(kRodX - 3), stand.column(kRodX + 3));
    EXPECT_GT(rodTop, magnet.bottomY()) << "the rod reaches the magnet";
    EXPECT_LT(rodTop, magnet.topY()) << "and ends inside it";
}

TEST_F(ExperimentSixPictures, TheThreadRunsFromThePinAndTheClipHangsUnderTheMagnet) {
    Placed pin("Exp6_Used_push-pin--with-mask.png", kPin.x, kPin.y);
    Placed magnet("Exp6_Used_magnet.png", kMagnet.x, kMagnet.y);
    ASSERT_TRUE(pin.ok() && magnet.ok());
    EXPECT_TRUE(pin.solidNear(kKnot.x, kKnot.y, 4)) << "the knot is on the pin";
    const float magnetBottom = magnet.bottomY();
    struct Frame { std::string file; Point at; bool pulled; };
    std::vector<Frame> frames;
    for (int k = 1; k <= 4; ++k) {
        frames.push_back({"Exp6_Used_pin-set-" + std::to_string(k) + ".png", kClipSet, k >= 3});
        frames.push_back({"Exp6_Used_kite-" + std::to_string(k) + ".png", kKites, k >= 3});
    }
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.file);
        Placed frame(f.file, f.at.x, f.at.y);
        ASSERT_TRUE(frame.ok());
        EXPECT_TRUE(frame.solidNear(kKnot.x, kKnot.y, 5)) << "the thread starts at the pin";
        const auto [topX, topY] = frame.topPoint();
        if (f.pulled) {
            EXPECT_LT(topY, magnetBottom) << "it does not touch the magnet";
            EXPECT_GT(topY, magnetBottom - 30) << "it hangs right under the magnet";
            EXPECT_GT(topX, kRodX + 12) << "under the magnet, clear of the rod";
            EXPECT_LT(topX, kMagnet.x + magnet.width() / 2.f) << "under the magnet";
        } else {
            EXPECT_LT(topY, magnetBottom - 60) << "not yet pulled up";
        }
    }
}

TEST_F(ExperimentSixPictures, TheGlueLandsOnTheKiteAndTheHangingKiteStartsWhereItLay) {
    Placed onStand("Exp6_Used_KITE on stand.png", kKiteOnStand.x, kKiteOnStand.y);
    Placed glue("Exp6_Used_glue-on-kite.png", kGlueOnKite.x, kGlueOnKite.y);
    Placed hanging("Exp6_Used_kite-1.png", kKites.x, kKites.y);
    ASSERT_TRUE(onStand.ok() && glue.ok() && hanging.ok());
    EXPECT_TRUE(onStand.solidAt(kGlueSpot.x, kGlueSpot.y)) << "the glue's target is on the kite";
    EXPECT_TRUE(glue.solidAt(kGlueSpot.x, kGlueSpot.y));
    int onKite = 0, solid = 0, kept = 0;
    for (int y = 0; y < glue.height(); ++y)
        for (int x = 0; x < glue.width(); ++x) {
            if (!glue.solid(x, y)) continue;
            ++solid;
            onKite += std::hypot(glue.designX(x) - kGlueSpot.x, glue.designY(y) - kGlueSpot.y) <= 20;
        }
    EXPECT_EQ(onKite, solid) << "only a blob of glue, on the target";
    solid = 0;
    for (int y = 0; y < onStand.height(); ++y)
        for (int x = 0; x < onStand.width(); ++x) {
            if (!onStand.solid(x, y)) continue;
            ++solid;
            kept += hanging.solidAt(onStand.designX(x), onStand.designY(y));
        }
    ASSERT_GT(solid, 1000);
    EXPECT_GT(kept, solid * 97 / 100) << "the kite does not jump when it is tied to the clip";
}

TEST_F(ExperimentSixPictures, TheCutterRunsAlongTheDottedOutlineOnThePaper) {
    Placed cutter("Exp6_Used_cutter.png", kCutter.x, kCutter.y);
    Placed outline("Exp6_Used_dotted-shape.png", kBoard.x, kBoard.y);
    Placed paper("Exp6_Used_paper.png", kBoard.x, kBoard.y);
    Placed kite("Exp6_Used_kite.png", kBoard.x, kBoard.y);
    ASSERT_TRUE(cutter.ok() && outline.ok() && paper.ok() && kite.ok());
    // The blade's tip is the cutter's centre, the point its moves place, and
    // it leads: nothing of the knife lies further down-left.
    EXPECT_TRUE(cutter.solidNear(kCutter.x, kCutter.y, 3));
    for (int y = 0; y < cutter.height(); ++y)
        for (int x = 0; x < cutter.width(); ++x)
            if (cutter.solid(x, y))
                ASSERT_GT((cutter.designX(x) - kCutter.x) + (cutter.designY(y) - kCutter.y), -8.f) << x << " " << y;
    float cx = 0, cy = 0;
    for (const Point& p : kCutPath) {
        EXPECT_TRUE(outline.solidNear(p.x, p.y, 4)) << "the outline passes " << p.x << ", " << p.y;
        EXPECT_TRUE(paper.solidAt(p.x, p.y)) << "the paper lies under " << p.x << ", " << p.y;
        cx += p.x / std::size(kCutPath);
        cy += p.y / std::size(kCutPath);
    }
    EXPECT_TRUE(kite.solidAt(cx, cy)) << "the kite fills its outline";
    for (const Point& outside : {Point{335, 527}, Point{515, 705}, Point{700, 531}, Point{514, 310}})
        EXPECT_FALSE(kite.solidAt(outside.x, outside.y)) << "the kite ends at its outline: " << outside.x << ", "
                                                        << outside.y;
}

}  // namespace
