// Experiment 11's pictures agree with its moves: each snip leaves its slit
// under the scissors' stopping point, each tap folds the tip under the
// finger into the centre, the wheel's hub sits on the stick's top where the
// pin goes, and the spinning wheel stands in the fan's wind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <algorithm>
#include <string>

#include "Placed.h"

namespace {

using bbtest::Placed;

const float kSheetX = 500.98f, kSheetY = 487.76f;

// Picture pixel of a design point on the sheet.
struct Px { int x, y; };
Px onSheet(float dx, float dy) { return {static_cast<int>(dx - (kSheetX - 195)), static_cast<int>((kSheetY + 195) - dy)}; }

// The darkest solid pixel within 4 of the point (a slit is 3 wide).
int brightness(const Placed& p, Px at) {
    int least = 3 * 255;
    for (int y = at.y - 4; y <= at.y + 4; ++y)
        for (int x = at.x - 4; x <= at.x + 4; ++x) {
            if (!p.solid(x, y)) continue;
            const Uint8* c = p.px(x, y);
            least = std::min(least, c[0] + c[1] + c[2]);
        }
    return least;
}

TEST(PicturesExp11, EachSnipLeavesItsSlitWhereTheScissorsStop) {
    // Where the scissors' centre comes to rest in each of the four snips.
    const float stops[5][2] = {{}, {623.71f, 609.52f}, {624.84f, 362.92f}, {377.27f, 361.95f}, {377.11f, 608.55f}};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("snip " + std::to_string(k));
        Placed before(k == 1 ? "Phase11_paper_1.png" : "Phase11_paper-cut-" + std::to_string(k - 1) + ".png", kSheetX, kSheetY);
        Placed after("Phase11_paper-cut-" + std::to_string(k) + ".png", kSheetX, kSheetY);
        ASSERT_TRUE(before.ok() && after.ok());
        const Px at = onSheet(stops[k][0], stops[k][1]);
        EXPECT_TRUE(after.solid(at.x, at.y));
        EXPECT_LT(brightness(after, at) + 150, brightness(before, at)) << "no slit where the scissors stopped";
    }
}

TEST(PicturesExp11, EachTapFoldsTheTipUnderTheFinger) {
    // Where the indicator asks for each tap of the folding.
    const float taps[5][2] = {{}, {364.14f, 663.43f}, {674.84f, 619}, {624.84f, 315.01f}, {322.31f, 351.01f}};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("fold " + std::to_string(k));
        Placed before(k == 1 ? "Phase11_paper-cut-4.png" : "Phase11_paper-fold-" + std::to_string(k - 1) + ".png",
                      kSheetX, kSheetY);
        Placed after("Phase11_paper-fold-" + std::to_string(k) + ".png", kSheetX, kSheetY);
        ASSERT_TRUE(before.ok() && after.ok());
        const Px at = onSheet(taps[k][0], taps[k][1]);
        EXPECT_TRUE(before.solid(at.x, at.y)) << "the tip is there to be tapped";
        EXPECT_FALSE(after.solid(at.x, at.y)) << "the tapped tip has gone into the centre";
        for (int later = k + 1; later <= 4; ++later) {
            const Px next = onSheet(taps[later][0], taps[later][1]);
            EXPECT_TRUE(after.solid(next.x, next.y)) << "tip " << later << " waits for its own tap";
        }
        EXPECT_TRUE(after.solid(195, 195)) << "the folded tips meet in the centre";
    }
}

// Picking up the folded sheet gives the wheel made of it: the same yellow
// paper, nothing of other colours, and spinning it stays that paper.
TEST(PicturesExp11, TheWheelIsTheFoldedSheet) {
    Placed sheet("Phase11_paper-fold-4.png", 0, 0);
    ASSERT_TRUE(sheet.ok());
    const Uint8* paper = sheet.px(sheet.width() / 2 - 60, sheet.height() / 2 + 100);
    ASSERT_GT(paper[3], 200);
    for (const char* file : {"Phase11_paper_fan_2.png", "Phase11_step 2.png"}) {
        SCOPED_TRACE(file);
        Placed wheel(file, 0, 0);
        ASSERT_TRUE(wheel.ok());
        int solid = 0, other = 0;
        for (int y = 0; y < 170; ++y)  // the wheel, above the stick's body
            for (int x = 0; x < wheel.width(); ++x) {
                if (!wheel.solid(x, y)) continue;
                const Uint8* c = wheel.px(x, y);
                const bool wood = std::abs(x - 80) < 9 && y > 95;
                const bool pin = std::hypot(x - 80, y - 86) < 9;
                ++solid;
                if (!wood && !pin && (std::abs(c[0] - paper[0]) > 70 || std::abs(c[1] - paper[1]) > 70 ||
                                      std::abs(c[2] - paper[2]) > 110))
                    ++other;
            }
        EXPECT_GT(solid, 8000) << "a wheel as wide as the four flaps";
        EXPECT_LT(other, solid / 20) << "colours the sheet does not have";
    }
}

// The stick on the table is a stick, not a line: wide enough to see and take.
TEST(PicturesExp11, TheWoodenStickOnTheTableHasItsThickness) {
    Placed stick("Phase11_table_tools_1.png", 0, 0);
    ASSERT_TRUE(stick.ok());
    int wide = 0;
    for (int x = 0; x < stick.width(); ++x) wide += stick.solid(x, stick.height() / 2);
    EXPECT_GE(wide, 12);
}

TEST(PicturesExp11, TheWheelSitsOnTheStickAndTurnsInTheFansWind) {
    const float hubX = 231.36f, hubY = 545.64f;  // where the pin goes
    Placed stick("Phase11_paper_fan_1.png", 231.36f, 461.82f);
    Placed wheel("Phase11_paper_fan_2.png", 231.36f, 461.82f);
    Placed pin("Phase11_paper_fan_3.png", 231.36f, 461.82f);
    ASSERT_TRUE(stick.ok() && wheel.ok() && pin.ok());
    EXPECT_NEAR(stick.topY(), hubY, 12) << "the stick ends at the hub";
    EXPECT_TRUE(wheel.solidNear(hubX, hubY, 4));
    EXPECT_TRUE(pin.solidNear(hubX, hubY, 3));
    EXPECT_NEAR(pin.topY(), hubY, 10) << "the pin is the hub, nothing else";

    Placed fan("Phase11_step-1.png", 778.54f, 473.74f);
    ASSERT_TRUE(fan.ok());
    for (int k = 1; k <= 3; ++k) {
        Placed spinning("Phase11_step " + std::to_string(k) + ".png", 485.09f, 430.85f);
        ASSERT_TRUE(spinning.ok());
        const float spinHubY = 430.85f + (170 - 86);
        EXPECT_TRUE(spinning.solidNear(485.09f, spinHubY, 4)) << "frame " << k;
        EXPECT_LT(spinHubY, fan.topY()) << "the wheel is at the fan's height";
        EXPECT_GT(spinHubY, fan.bottomY());
    }
}

}  // namespace
