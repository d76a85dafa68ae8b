// Experiment 5's pictures agree with the scene's moves: the ripple frames
// cover the calm bowl exactly, the cork and the needle float inside the
// water whichever way they turn, the magnet's edge runs along the needle
// while it rubs and clears it on the way back, and the needle's point ends
// up where the compass needle's red tip points.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A picture with its centre at a design point, turned clockwise by `turn`
// degrees, as the scene places its sprites (scale 1 on a 1024 x 768 frame).
class OnStage {
public:
    OnStage(const std::string& file, float x, float y, float turn = 0) : x_(x), y_(y) {
        const std::string path = std::string(BB_TEST_ASSET_DIR) + "/" + file;
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
        const double a = turn * M_PI / 180;
        c_ = static_cast<float>(std::cos(a));
        sn_ = static_cast<float>(std::sin(a));
    }
    ~OnStage() { SDL_FreeSurface(s_); }
    OnStage(const OnStage&) = delete;
    OnStage& operator=(const OnStage&) = delete;

    bool ok() const { return s_ != nullptr; }
    int w() const { return s_->w; }
    int h() const { return s_->h; }
    const Uint8* px(int x, int y) const { return static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4; }
    bool solid(int x, int y) const { return px(x, y)[3] > 128; }

    // Design point of a pixel's centre (y up); a clockwise turn takes right to down.
    SDL_FPoint design(int x, int y) const {
        const float dx = x + 0.5f - s_->w / 2.f, dy = s_->h / 2.f - y - 0.5f;
        return {x_ + dx * c_ + dy * sn_, y_ - dx * sn_ + dy * c_};
    }
    // The pixel under a design point, or null off the picture.
    const Uint8* at(float X, float Y) const {
        const float dx = X - x_, dy = Y - y_;
        const float ux = dx * c_ - dy * sn_, uy = dx * sn_ + dy * c_;
        const int x = static_cast<int>(std::floor(ux + s_->w / 2.f)), y = static_cast<int>(std::floor(s_->h / 2.f - uy));
        if (x < 0 || y < 0 || x >= s_->w || y >= s_->h) return nullptr;
        return px(x, y);
    }
    template <class F>
    void eachSolid(F f) const {
        for (int y = 0; y < s_->h; ++y)
            for (int x = 0; x < s_->w; ++x)
                if (solid(x, y)) f(x, y, design(x, y));
    }
    // Lowest and highest design y of the solid pixels.
    float bottom() const {
        float b = 1e9f;
        eachSolid([&](int, int, SDL_FPoint p) { b = std::min(b, p.y); });
        return b;
    }
    float top() const {
        float t = -1e9f;
        eachSolid([&](int, int, SDL_FPoint p) { t = std::max(t, p.y); });
        return t;
    }

private:
    SDL_Surface* s_ = nullptr;
    float x_, y_, c_ = 1, sn_ = 0;
};

bool isWater(const Uint8* p) { return p && p[3] > 200 && p[2] > p[0] + 60; }
bool isRed(const Uint8* p) { return p[3] > 128 && p[0] > 200 && p[1] < 110 && p[2] < 110; }
bool isBlue(const Uint8* p) { return p[3] > 128 && p[2] > 200 && p[0] < 110; }

class ExperimentFivePictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

// The scene's places, design units.
constexpr float kBowlX = 355, kBowlY = 450;      // bowl, cork, and the needle laid on it
constexpr float kNeedleX = 750, kNeedleY = 450;  // the needle rubbed by the magnet
constexpr float kCompassX = 780, kCompassY = 442;

TEST_F(ExperimentFivePictures, RippleFramesCoverTheCalmBowlAndMove) {
    OnStage calm("Exp5_bowl.png", kBowlX, kBowlY);
    ASSERT_TRUE(calm.ok());
    int changed = 0;
    for (int k = 0; k < 66; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        OnStage frame("Exp_5_Bowl_" + std::to_string(k) + ".png", kBowlX, kBowlY);
        OnStage next("Exp_5_Bowl_" + std::to_string((k + 1) % 66) + ".png", kBowlX, kBowlY);
        ASSERT_TRUE(frame.ok() && next.ok());
        ASSERT_EQ(frame.w(), calm.w());
        ASSERT_EQ(frame.h(), calm.h());
        // The rim and the glass are the calm bowl's, pixel for pixel.
        for (int i = 0; i < 32; ++i) {
            const double a = i * M_PI / 16;
            for (float r : {136.f, 146.f}) {
                const float X = kBowlX + r * static_cast<float>(std::cos(a)), Y = kBowlY + r * static_cast<float>(std::sin(a));
                ASSERT_EQ(frame.at(X, Y)[3], calm.at(X, Y)[3]) << "at radius " << r;
            }
        }
        // The rings move on from one frame to the next, inside the water.
        bool moved = false;
        for (int y = 0; y < frame.h() && !moved; ++y)
            for (int x = 0; x < frame.w() && !moved; ++x)
                moved = std::abs(frame.px(x, y)[0] - next.px(x, y)[0]) > 20 && isWater(calm.px(x, y));
        changed += moved;
    }
    EXPECT_EQ(changed, 66) << "a frame that repeats the next one stands still";
}

// The bowl stands on the table's back edge (y 338) and keeps below the
// window's pane (its lowest row at y 554), calm and rippling alike.
TEST_F(ExperimentFivePictures, TheBowlStandsOnTheTableBelowTheWindow) {
    for (const char* file : {"Exp5_bowl.png", "Exp_5_Bowl_0.png", "Exp_5_Bowl_33.png"}) {
        SCOPED_TRACE(file);
        OnStage bowl(file, kBowlX, kBowlY);
        ASSERT_TRUE(bowl.ok());
        EXPECT_LE(bowl.bottom(), 340.f) << "above the table";
        EXPECT_GE(bowl.bottom(), 325.f) << "sunk into the table";
        EXPECT_LE(bowl.top(), 556.f) << "over the window";
    }
}

TEST_F(ExperimentFivePictures, CorkAndNeedleStayInTheWaterAsTheyTurn) {
    OnStage water("Exp5_bowl.png", kBowlX, kBowlY);
    ASSERT_TRUE(water.ok());
    for (float turn : {0.f, 30.f, 60.f, 90.f}) {
        SCOPED_TRACE("turned " + std::to_string(turn));
        OnStage cork("Exp5_cork.png", kBowlX, kBowlY, turn);
        OnStage needle("Exp5_nidle.png", kBowlX, kBowlY, turn);
        ASSERT_TRUE(cork.ok() && needle.ok());
        int dry = 0;
        cork.eachSolid([&](int, int, SDL_FPoint p) { dry += !isWater(water.at(p.x, p.y)); });
        needle.eachSolid([&](int, int, SDL_FPoint p) { dry += !isWater(water.at(p.x, p.y)); });
        EXPECT_EQ(dry, 0) << "pixels of the cork or the needle off the water";
        const Uint8* under = cork.at(kBowlX, kBowlY);
        ASSERT_NE(under, nullptr);
        EXPECT_GT(under[3], 200) << "the needle's middle rests on the cork";
    }
}

TEST_F(ExperimentFivePictures, TheMagnetRubsAlongTheNeedleAndGoesBackOverIt) {
    OnStage needle("Exp5_nidle.png", kNeedleX, kNeedleY);
    ASSERT_TRUE(needle.ok());
    float left = 1e9f, right = -1e9f;
    needle.eachSolid([&](int, int, SDL_FPoint p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    });
    const float needleTop = needle.top();
    // The stroke runs from x 837 to 633 along y 480, the return along y 550.
    float reachLeft = 1e9f, reachRight = -1e9f;
    for (float x : {837.f, 633.f}) {
        OnStage magnet("Exp5_TableButton_4.png", x, 480);
        ASSERT_TRUE(magnet.ok());
        EXPECT_NEAR(magnet.bottom(), needleTop, 3) << "the magnet's edge on the needle at x " << x;
        EXPECT_GT(magnet.bottom(), kNeedleY) << "it does not cover the needle";
        magnet.eachSolid([&](int, int, SDL_FPoint p) {
            reachLeft = std::min(reachLeft, p.x);
            reachRight = std::max(reachRight, p.x);
        });
    }
    EXPECT_LE(reachLeft, left) << "the stroke reaches the needle's point";
    EXPECT_GE(reachRight, right) << "the stroke starts beyond the eye";
    OnStage back("Exp5_TableButton_4.png", 837, 550);
    EXPECT_GT(back.bottom(), needleTop + 30) << "the way back is clear of the needle";
    // The magnet rubs with the copy that waited on the table: the same picture.
    OnStage held("Exp5_TableButton_WS_4.png", 837, 480);
    EXPECT_EQ(held.w(), back.w());
    EXPECT_EQ(held.h(), back.h());
}

TEST_F(ExperimentFivePictures, TheNeedlesPointEndsWhereTheCompassNeedlesRedTipPoints) {
    // The needle's point is its thin end: its first columns hold fewer
    // solid pixels than the columns at the eye.
    OnStage flat("Exp5_nidle.png", kBowlX, kBowlY);
    ASSERT_TRUE(flat.ok());
    auto column = [&](int x) {
        int n = 0;
        for (int y = 0; y < flat.h(); ++y) n += flat.solid(x, y);
        return n;
    };
    int first = 0, last = flat.w() - 1;
    while (first < last && column(first) == 0) ++first;
    while (last > first && column(last) == 0) --last;
    int pointSide = 0, eyeSide = 0;
    for (int k = 0; k < 12; ++k) {
        pointSide += column(first + k);
        eyeSide += column(last - k);
    }
    EXPECT_LT(pointSide * 3, eyeSide * 2) << "the point is on the left";

    // Turned 90 degrees clockwise, as the scene ends, the point is on top.
    OnStage turned("Exp5_nidle.png", kBowlX, kBowlY, 90);
    const SDL_FPoint point = turned.design(first, flat.h() / 2);
    EXPECT_NEAR(point.x, kBowlX, 3);
    EXPECT_GT(point.y, kBowlY + 90);

    // The compass needle at rotation 0 about the compass's centre: red up.
    OnStage compassNeedle("Exp5_compass nidle.png", kCompassX, kCompassY);
    OnStage face("Exp5_compass.png", kCompassX, kCompassY);
    ASSERT_TRUE(compassNeedle.ok() && face.ok());
    EXPECT_EQ(face.w() / 2, 188) << "the compass needle's place (188, 183) is the face's centre";
    EXPECT_EQ(face.h() / 2, 183);
    double redY = 0, blueY = 0;
    int reds = 0, blues = 0;
    compassNeedle.eachSolid([&](int x, int y, SDL_FPoint p) {
        if (isRed(compassNeedle.px(x, y))) redY += p.y, ++reds;
        if (isBlue(compassNeedle.px(x, y))) blueY += p.y, ++blues;
    });
    ASSERT_GT(reds, 0);
    ASSERT_GT(blues, 0);
    EXPECT_GT(redY / reds, kCompassY + 30) << "the red tip points up";
    EXPECT_LT(blueY / blues, kCompassY - 30);
    // N is written on the face above the centre, in red, beyond the needle's reach.
    double nY = 0;
    int ns = 0;
    face.eachSolid([&](int x, int y, SDL_FPoint p) {
        if (isRed(face.px(x, y))) nY += p.y, ++ns;
    });
    ASSERT_GT(ns, 0);
    EXPECT_GT(nY / ns, compassNeedle.top()) << "the N stands beyond the red tip";
}

// Nothing changes size when the scene's own picture takes over from the
// table copy (the cork and the needle), and the copies stand on the table
// (below design y 338) without touching one another.
TEST_F(ExperimentFivePictures, TableCopiesMatchTheScenePicturesAndFitTheTable) {
    for (const auto& [copy, scene] : {std::pair<const char*, const char*>{"Exp5_TableButton_2.png", "Exp5_cork.png"},
                                      {"Exp5_TableButton_3.png", "Exp5_nidle.png"}}) {
        OnStage a(copy, 0, 0), b(scene, 0, 0);
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_EQ(a.w(), b.w()) << copy;
        EXPECT_EQ(a.h(), b.h()) << copy;
    }
    struct Place { int tool; float x, y; };
    const Place places[] = {{1, 850, 200}, {2, 600, 169}, {3, 400, 155}, {4, 220, 170}};
    SDL_FRect boxes[4];
    for (int i = 0; i < 4; ++i) {
        OnStage c("Exp5_TableButton_" + std::to_string(places[i].tool) + ".png", places[i].x, places[i].y);
        ASSERT_TRUE(c.ok());
        boxes[i] = {places[i].x - c.w() / 2.f, places[i].y - c.h() / 2.f, static_cast<float>(c.w()),
                    static_cast<float>(c.h())};
        EXPECT_LE(boxes[i].y + boxes[i].h, 338.f) << "tool " << i + 1 << " reaches above the table";
        EXPECT_GE(boxes[i].h, 40.f) << "tool " << i + 1 << " is too thin for a finger";
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(SDL_HasIntersectionF(&boxes[i], &boxes[j])) << "copies " << i + 1 << " and " << j + 1;
}

}  // namespace
