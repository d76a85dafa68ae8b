// Experiment 12's pictures agree with its moves: the lid closes the bottle's
// neck, the dropper floats with its bulb just out of the water and sinks to
// the bottle's lower half when squeezed, the squeezed bottle's water stands
// higher, and the dropper put in the bowl dips its tip into the water.
#include <gtest/gtest.h>

#include "Placed.h"

namespace {

using bbtest::Placed;

// The bottle's pictures all stand at (550, 460); the dropper floats at
// (552, 573) and sinks to (552, 330) at half size.
TEST(PicturesExp12, BottleLidAndDropperLineUp) {
    Placed front("Exp12_bottle-front.png", 550, 460);
    Placed water("Exp12_water-fill.png", 550, 460);
    Placed pressedWater("Exp12_water-fill-pushed.png", 550, 460);
    Placed cap("Exp12_cap.png", 553, 637);
    Placed afloat("Exp12_Dropper_3.png", 552, 573, 0.5f);
    Placed sunk("Exp12_Dropper_3.png", 552, 330, 0.5f);
    ASSERT_TRUE(front.ok() && water.ok() && pressedWater.ok() && cap.ok() && afloat.ok() && sunk.ok());

    EXPECT_NEAR(cap.bottomY(), front.topY() - 20, 14) << "the lid sits on the neck";
    EXPECT_GT(cap.topY(), front.topY()) << "the lid covers the neck's mouth";

    const float surface = water.topY();
    EXPECT_GT(afloat.topY(), surface) << "the bulb shows above the water";
    EXPECT_LT(afloat.topY(), surface + 30) << "it floats, it does not fly";
    EXPECT_GT(afloat.bottomY(), front.bottomY());

    EXPECT_LT(sunk.topY(), surface - 100) << "squeezed, it goes well down";
    EXPECT_GT(sunk.bottomY(), front.bottomY() + 4) << "but stays inside the bottle";
    EXPECT_GT(pressedWater.topY(), surface) << "squeezing pushes the water up";
}

TEST(PicturesExp12, TheDropperDipsIntoTheBowl) {
    Placed bowl("Exp12_bowl.png", 310, 340);
    Placed dropper("Exp12_Dropper_1.png", 315, 435);
    ASSERT_TRUE(bowl.ok() && dropper.ok());
    EXPECT_LT(dropper.bottomY(), bowl.topY() - 15) << "the tip is in the bowl";
    EXPECT_GT(dropper.bottomY(), bowl.bottomY() + 10) << "and above its floor";
}

}  // namespace
