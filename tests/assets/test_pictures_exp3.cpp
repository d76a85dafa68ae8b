// Experiment 3's pictures line up with the moves the scene makes: the bottle
// is cut across its frame's centre where the fabric and the band sit and
// where the cutter's blade ends its saw, the fabric end goes into the soap
// at the bottom of the dip, and at the blow the open neck meets the child's
// lips while the bubble chain starts at the fabric and keeps off the bottle.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "assets/Placed.h"

namespace {

using bbtest::Placed;

const float kPlaceX = 464.010132f, kPlaceY = 570.609253f;  // the bottle halves' frame
const float kBowlX = 480.060791f, kBowlY = 318.013947f;

struct Point { float x, y; };

// A sprite held at `anchor` of its w x h picture, at `at`, turned clockwise
// by `degrees`: where its local point (u, v) (y up) lands.
struct Pose {
    Point at;
    float degrees;
    Point anchor;
    Point place(float w, float h, float u, float v) const {
        const float a = degrees * static_cast<float>(M_PI) / 180.0f;
        const float dx = u - anchor.x * w, dy = v - anchor.y * h;
        return {at.x + dx * std::cos(a) + dy * std::sin(a), at.y - dx * std::sin(a) + dy * std::cos(a)};
    }
};

// Every solid pixel of a picture through a pose, with its colour.
void eachSolid(const Placed& p, const Pose& pose, const std::function<void(Point, const Uint8*)>& f) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.solid(x, y))
                f(pose.place(p.width(), p.height(), x + 0.5f, p.height() - y - 0.5f), p.px(x, y));
}

// The bottle top's children sit at its centre, so they share its pose.
Pose child(const Pose& top, const Placed& topPicture) {
    const Point centre = top.place(topPicture.width(), topPicture.height(), topPicture.width() / 2.0f,
                                   topPicture.height() / 2.0f);
    return {centre, top.degrees, {0.5f, 0.5f}};
}

class ExperimentThreePictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(ExperimentThreePictures, TheCutRunsAcrossTheFrameCentreUnderTheFabricAndTheBand) {
    Placed top("Phase3_Used_bottle-top.png", kPlaceX, kPlaceY);
    Placed bottom("Phase3_Used_bottle-bottom.png", kPlaceX, kPlaceY);
    Placed fabric("Phase3_Used_towel-on-bottle.png", kPlaceX, kPlaceY);
    Placed band("Phase3_Used_ruber-on-bottle.png", kPlaceX, kPlaceY);
    ASSERT_TRUE(top.ok() && bottom.ok() && fabric.ok() && band.ok());
    EXPECT_NEAR(top.bottomY(), kPlaceY, 3) << "the neck half ends at the centre";
    EXPECT_NEAR(bottom.topY(), kPlaceY, 3) << "the bottom half starts there";
    EXPECT_GT(top.topY(), kPlaceY + 100) << "neck up";

    // The fabric reaches below the cut end and wraps it from side to side; the
    // band lies across it.
    float bottleLeft = 1e9f, bottleRight = -1e9f, fabricLeft = 1e9f, fabricRight = -1e9f;
    const Pose upright{{kPlaceX, kPlaceY}, 0, {0.5f, 0.5f}};
    eachSolid(top, upright, [&](Point p, const Uint8*) {
        if (p.y < kPlaceY + 6) bottleLeft = std::min(bottleLeft, p.x), bottleRight = std::max(bottleRight, p.x);
    });
    eachSolid(fabric, upright, [&](Point p, const Uint8*) {
        fabricLeft = std::min(fabricLeft, p.x), fabricRight = std::max(fabricRight, p.x);
    });
    EXPECT_LT(fabricLeft, bottleLeft);
    EXPECT_GT(fabricRight, bottleRight);
    EXPECT_LT(fabric.bottomY(), kPlaceY - 10);
    EXPECT_GT(fabric.topY(), kPlaceY + 10);
    EXPECT_LE(band.topY(), fabric.topY());
    EXPECT_GE(band.bottomY(), fabric.bottomY());
}

// The cutter is carried turned 40 degrees to the left; at the end of its saw
// (centre at (574.9, 543.6)) the blade's tip touches the bottle's right side
// on the cut line.
TEST_F(ExperimentThreePictures, TheSawEndsWithTheBladeOnTheCutLine) {
    Placed cutter("Phase3_Used_cutter.png", 0, 0);
    Placed top("Phase3_Used_bottle-top.png", kPlaceX, kPlaceY);
    ASSERT_TRUE(cutter.ok() && top.ok());
    Point tip{1e9f, 0};
    eachSolid(cutter, Pose{{574.90564f, 543.614929f}, -40, {0.5f, 0.5f}}, [&](Point p, const Uint8*) {
        if (p.x < tip.x) tip = p;
    });
    float bottleRight = -1e9f;
    eachSolid(top, Pose{{kPlaceX, kPlaceY}, 0, {0.5f, 0.5f}}, [&](Point p, const Uint8*) {
        if (p.y < kPlaceY + 4) bottleRight = std::max(bottleRight, p.x);
    });
    EXPECT_NEAR(tip.y, kPlaceY, 6) << "the blade ends on the cut line";
    EXPECT_NEAR(tip.x, bottleRight, 6) << "the blade ends at the bottle's side";
}

// Held at (0.2, 0.5) and turned a quarter, the bottle goes down from
// (485.1, 531.7) to (481, 435): the fabric end starts above the soap and ends
// in it, above the bowl's bottom.
TEST_F(ExperimentThreePictures, TheFabricEndDipsIntoTheSoap) {
    Placed top("Phase3_Used_bottle-top.png", 0, 0);
    Placed fabric("Phase3_Used_towel-on-bottle.png", 0, 0);
    Placed soap("Phase3_Used_liquid-top-1.png", kBowlX, kBowlY);
    Placed fill("Phase3_Used_liquid-fill.png", kBowlX, kBowlY);
    ASSERT_TRUE(top.ok() && fabric.ok() && soap.ok() && fill.ok());
    const float surface = soap.topY();
    auto fabricLow = [&](Point at) {
        float low = 1e9f;
        eachSolid(fabric, child(Pose{at, 90, {0.2f, 0.5f}}, top),
                  [&](Point p, const Uint8*) { low = std::min(low, p.y); });
        return low;
    };
    EXPECT_GT(fabricLow({485.086761f, 531.698547f}), surface) << "the dip starts above the soap";
    const float deepest = fabricLow({481.033569f, 435});
    EXPECT_LT(deepest, surface - 15) << "the fabric goes into the soap";
    EXPECT_GT(deepest, fill.bottomY() + 20) << "and stops above the bowl's bottom";
}

// Whole, the bottle stands on the table's back edge (y 338), not on the
// window frame; the blowing face stands inside the screen's right edge.
TEST_F(ExperimentThreePictures, TheBottleStandsOnTheTableAndTheFaceIsOnScreen) {
    Placed bottom("Phase3_Used_bottle-bottom.png", kPlaceX, kPlaceY);
    ASSERT_TRUE(bottom.ok());
    EXPECT_LE(bottom.bottomY(), 340.f) << "above the table";
    EXPECT_GE(bottom.bottomY(), 325.f) << "sunk into the table";
    for (int k = 1; k <= 3; ++k) {
        Placed face("Phase3_Used_face-" + std::to_string(k) + ".png", 927, 600.521851f);
        ASSERT_TRUE(face.ok());
        EXPECT_LE(face.rightX(), 1022.f) << "face " << k << " is cut by the screen's edge";
    }
}

// Turned to 160 degrees at (879.4, 488.7): the open neck is at the red lips
// of the blowing face, and the chain of bubbles grows from the fabric end
// without covering the bottle.
TEST_F(ExperimentThreePictures, AtTheBlowTheNeckMeetsTheLipsAndTheChainStartsAtTheFabric) {
    Placed top("Phase3_Used_bottle-top.png", 0, 0);
    Placed face("Phase3_Used_face-3.png", 0, 0);
    ASSERT_TRUE(top.ok() && face.ok());
    const Pose blow{{879.381897f, 488.73465f}, 160, {0.2f, 0.5f}};

    // The neck's opening: the middle of the top half's highest solid row.
    int row = 0;
    while (row < top.height()) {
        bool any = false;
        for (int x = 0; x < top.width(); ++x) any |= top.solid(x, row);
        if (any) break;
        ++row;
    }
    const Point neck = blow.place(top.width(), top.height(), top.width() / 2.0f, top.height() - row - 0.5f);
    float lipsAway = 1e9f;
    eachSolid(face, Pose{{927, 600.521851f}, 0, {0.5f, 0.5f}}, [&](Point p, const Uint8* c) {
        if (c[0] > 150 && c[1] < 90 && c[2] < 90) lipsAway = std::min(lipsAway, std::hypot(p.x - neck.x, p.y - neck.y));
    });
    EXPECT_LT(lipsAway, 14) << "the neck at (" << neck.x << ", " << neck.y << ") is away from the lips";

    const Point fabricEnd = blow.place(top.width(), top.height(), top.width() / 2.0f, top.height() / 2.0f);
    Placed first("Phase3_Used_step (1).png", 650, 267.047485f);
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first.solidNear(fabricEnd.x, fabricEnd.y, 30)) << "the chain grows out of the fabric";
    Placed full("Phase3_Used_step (8).png", 650, 267.047485f);
    ASSERT_TRUE(full.ok());
    for (float t = 0.25f; t <= 1.0f; t += 0.25f) {
        const Point on{fabricEnd.x + (neck.x - fabricEnd.x) * t, fabricEnd.y + (neck.y - fabricEnd.y) * t};
        EXPECT_FALSE(full.solidNear(on.x, on.y, 4)) << "bubbles over the bottle at " << t;
    }
}

}  // namespace
