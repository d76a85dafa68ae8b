// Experiment 9's pictures agree with its moves: the bottle is cut where the
// cutter saws, the mesh and band wrap the open end upright and upside down,
// the cap closes the neck, the water stops under the band upside down and
// rests on the mesh upright, the card lies on the upside-down mouth and
// under the upright one, the stream leaves the tipped jug's spout and the
// waterfall hangs from the mouth down to the table.
#include <gtest/gtest.h>

#include "Placed.h"

namespace {

using bbtest::Placed;

// A picture shown flipped upside down about its centre at design y `y`.
struct Flipped {
    const Placed& p;
    float y;
    float topY() const { return 2 * y - p.bottomY(); }
    float bottomY() const { return 2 * y - p.topY(); }
};

const char* const kTop = "exp_9play_bottle-top.png";
const char* const kCap = "exp_9_play_green_cap.png";
const char* const kMesh = "exp_9_play_net-on-bottle.png";
const char* const kBand = "exp_9_ruber-on-bottle.png";
const char* const kWater = "exp_9_water fill_part4.png";
const float kRim = 4;  // half the height of the rim drawn along the cut

// The cut bottle stands at (559, 463): its open end, and the table where the
// closed bottle stood.
TEST(PicturesExp9, TheCutMeshAndBandMeetAtTheOpenEnd) {
    Placed closed("exp_9_play_bottle.png", 560, 464);
    Placed cap(kCap, 560, 284 + 335);  // its child at local (72, 335)
    Placed top(kTop, 559, 463);
    Placed bottom("exp_9_play_bottle-bottom.png", 559, 461);
    Placed target("exp_9_dumy_cutter.png", 587, 447);
    Placed mesh(kMesh, 560, 465);
    Placed band(kBand, 560, 465);
    ASSERT_TRUE(closed.ok() && cap.ok() && top.ok() && bottom.ok() && target.ok() && mesh.ok() && band.ok());

    EXPECT_LT(cap.bottomY(), closed.topY()) << "the cap closes the neck";
    EXPECT_GT(cap.topY(), closed.topY() + 10);

    // Both pieces carry the rim of the cut; it stands 2 lower on the bottom piece.
    EXPECT_GT(bottom.topY() + 2, top.bottomY()) << "the two pieces meet at the cut";
    EXPECT_LT(bottom.topY() + 2, top.bottomY() + 12);
    const float end = (top.bottomY() + bottom.topY() + 2) / 2;
    EXPECT_GE(end, target.bottomY()) << "cut where the cutter saws";
    EXPECT_LE(end, target.topY());
    EXPECT_NEAR(bottom.bottomY(), closed.bottomY() - 3, 3);

    EXPECT_LE(mesh.bottomY(), end + 1) << "the mesh covers the end";
    EXPECT_GT(mesh.bottomY(), end - 8);
    EXPECT_GT(band.bottomY(), mesh.bottomY()) << "the band holds the mesh from above the end";
    EXPECT_LT(band.bottomY(), mesh.topY());
}

// Upside down at (560, 366): the cap child at local (70, 20), the mesh at
// (72, 175), the band at (72, 178) and the full water bar at (70, 130).
TEST(PicturesExp9, UpsideDownTheWaterStaysUnderTheBandAndMesh) {
    Placed topAt366(kTop, 560, 366);
    Placed cap(kCap, 558, 206);
    Placed mesh(kMesh, 560, 361);
    Placed band(kBand, 560, 364);
    Placed water(kWater, 558, 316);
    ASSERT_TRUE(topAt366.ok() && cap.ok() && mesh.ok() && band.ok() && water.ok());
    const Flipped bottle{topAt366, 366}, capF{cap, 206}, meshF{mesh, 361}, bandF{band, 364};
    const float mouth = bottle.topY(), neck = bottle.bottomY();  // the rim's outer edge, the lip

    EXPECT_GT(capF.topY(), neck - 3) << "the cap closes the neck, now at the bottom";
    EXPECT_LT(capF.bottomY(), neck);
    EXPECT_NEAR(meshF.topY(), mouth - kRim, 4) << "the mesh on the mouth";
    EXPECT_GT(bandF.topY(), meshF.bottomY());
    EXPECT_LT(bandF.topY(), mouth + 3);

    EXPECT_LT(water.topY(), bandF.bottomY() + 1) << "full, the water stops under the band";
    EXPECT_GT(water.topY(), mouth - 40) << "but fills the bottle";
    EXPECT_GT(water.bottomY(), neck) << "inside, above the neck";
}

// Upright the water column (flipped at (560, 514)) rests on the mesh, and the
// card (flipped at (558, 420)) is both on the upside-down mouth and under
// the upright end.
TEST(PicturesExp9, TheCardLiesBetweenBothMouthsAndTheWaterRestsOnTheMesh) {
    Placed topUpright(kTop, 559, 463);
    Placed topAt366(kTop, 560, 366);
    Placed water(kWater, 560, 514);
    Placed band(kBand, 560, 465);
    Placed card("exp_9_play_cart.png", 558, 420);
    ASSERT_TRUE(topUpright.ok() && topAt366.ok() && water.ok() && band.ok() && card.ok());
    const float end = topUpright.bottomY() + kRim, mouth = Flipped{topAt366, 366}.topY() - kRim;
    const Flipped column{water, 514}, cardF{card, 420};

    EXPECT_GE(column.bottomY(), band.topY() - 2) << "the water starts over the band and mesh";
    EXPECT_LT(column.bottomY(), end + 30);
    EXPECT_NEAR(cardF.bottomY(), mouth, 5) << "the card lies on the upside-down mouth";
    EXPECT_LT(cardF.bottomY(), end) << "and the upright end rests on it";
    EXPECT_GT(cardF.topY(), end);
}

TEST(PicturesExp9, TheStreamLeavesTheSpoutAndTheWaterfallReachesTheTable) {
    Placed stream("exp_9_playfall.png", 600, 377);
    Placed jug("exp_9_play_water_anim6.png", 720, 480);
    Placed topUpright(kTop, 559, 463);
    Placed topAt366(kTop, 560, 366);
    Placed closed("exp_9_play_bottle.png", 560, 464);
    // The waterfall is stretched 1.2 in y only: its heights read right at scale 1.2.
    Placed first("exp_9_final_waterfall_1.png", 559, 215, 1.2f);
    Placed last("exp_9_final_waterfall_6.png", 559, 215, 1.2f);
    ASSERT_TRUE(stream.ok() && jug.ok() && topUpright.ok() && topAt366.ok() && closed.ok() && first.ok() && last.ok());

    const auto [sx, sy] = stream.topPoint();
    EXPECT_TRUE(jug.solidNear(sx, sy, 12)) << "the stream starts at the tipped jug, " << sx << ", " << sy;
    const float mouth = Flipped{topAt366, 366}.topY() - kRim;
    EXPECT_LT(stream.bottomY(), mouth) << "and runs into the mouth";

    EXPECT_NEAR(first.topY(), topUpright.bottomY() + kRim, 6) << "the water leaves through the mesh";
    EXPECT_GT(first.bottomY(), closed.bottomY() + 20) << "first it only starts to fall";
    EXPECT_LT(last.bottomY(), closed.bottomY() + 5) << "then it lands on the table";
    EXPECT_GT(last.bottomY(), closed.bottomY() - 25) << "and splashes there";
}

}  // namespace
