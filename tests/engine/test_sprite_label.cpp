// Sprites from picture files, the texture cache, labels, bars, draw quads,
// asset names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Assets.h"
#include "engine/FontMap.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressBar.h"
#include "engine/Renderer.h"
#include "engine/backend/RuntimeLibraries.h"
#include "scene_test_util.h"
#include "support/TempFolder.h"

using namespace eng;
using testutil::Runtime;

namespace {

// Holds a runtime and gathers each log line the tests cause. The capture is a lambda that points
// at this fixture, so TearDown takes it off while logs still exists. Since rt is declared first it
// is destroyed last, after logs, and a line logged by its shutdown would otherwise land in a dead
// vector.
struct PictureFixture : ::testing::Test {
    Runtime rt;
    std::vector<std::string> logs;
    void SetUp() override {
        Assets::setRoot(testutil::assetDir());
        setLogCapture([this](const std::string& l) { logs.push_back(l); });
    }
    void TearDown() override { setLogCapture(nullptr); }
};

TEST_F(PictureFixture, OddNamesLoadWithThePictureSize) {
    const std::vector<std::pair<std::string, Size>> files = {
        {"Exp1_step (1).png", {40, 30}},
        {"Chinese(Simplified)0.png", {12, 7}},
        {"exp__play_water_anim2.png", {3, 90}},
        {"it's a bottle.png", {64, 64}},
    };
    // The names carry spaces, brackets, doubled underscores and an apostrophe; each must reach the
    // file system unchanged and come back unchanged from getFileName. The sides differ in three of
    // the four, so swapped width and height would show.
    for (const auto& [name, size] : files) {
        testutil::writePicture(name, static_cast<int>(size.width), static_cast<int>(size.height));
        Sprite* s = Sprite::create(name);
        EXPECT_EQ(s->getContentSize(), size) << name;
        EXPECT_EQ(s->getFileName(), name);
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
    EXPECT_TRUE(logs.empty());
}

TEST_F(PictureFixture, OneTexturePerFileShared) {
    testutil::writePicture("shared pic.png", 5, 5);
    Sprite* a = Sprite::create("shared pic.png");
    Sprite* b = Sprite::create("shared pic.png");
    // Compares pointers, not contents: two equal copies of the picture would fail here. Asking the
    // cache directly must give the same object as going through a sprite.
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(TextureCache::get()->addImage("shared pic.png"), a->getTexture());
}

TEST_F(PictureFixture, MissingOrBrokenPictureGivesAnEmptySpriteAndOneLogLine) {
    Sprite* s = Sprite::create("no such picture.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getTexture(), nullptr);
    // The second request for the same missing file must stay silent. That is why two lines are
    // expected below and not three: one for this name, one for the broken file.
    Sprite::create("no such picture.png");
    {
        FILE* f = fopen((testutil::assetDir() + "/garbage.png").c_str(), "w");
        fputs("not a picture", f);
        // Closing flushes the text to disk; without it the sprite below could read an empty file
        // instead of one with the wrong contents.
        fclose(f);
    }
    Sprite* g = Sprite::create("garbage.png");
    EXPECT_EQ(g->getContentSize(), Size(0, 0));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("no such picture.png"), std::string::npos);
    EXPECT_NE(logs[1].find("garbage.png"), std::string::npos);
    // An empty sprite draws nothing, has a box at its position and is safe
    // to hit-test.
    s->setPosition(30, 40);
    EXPECT_EQ(s->boundingBox().origin, Vec2(30, 40));
    DrawList list;
    s->visit(list, AffineTransform::identity());
    EXPECT_EQ(list.size(), 0u);
}

// A PNG that is all header: signature, an IHDR claiming w x h (8-bit grey)
// with a good checksum, a few bytes of picture data, the end. 74 bytes that
// would cost w x h bytes to decode.
std::string pngClaiming(uint32_t w, uint32_t h) {
    // CRC-32 as PNG uses it, one bit at a time from the low end. 0u - (c & 1) is all ones when the
    // low bit is set and zero otherwise, so the polynomial is mixed in only for a set bit. Reading
    // the bytes as unsigned char keeps values above 127 from being sign-extended into the upper
    // bits.
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
        }
        return c ^ 0xffffffffu;
    };
    // PNG numbers are stored high byte first, whatever the machine's own order. For example 60000
    // is 0xEA60 and becomes the bytes 00 00 EA 60.
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length in front counts the data alone, while the checksum covers type and data together.
    // A reader that checks sums would reject the chunk if either were taken over the wrong span.
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be(static_cast<uint32_t>(data.size())) + type + data + be(crc(type + data));
    };
    // The explicit length matters: the literal contains zero bytes, and building the string
    // without it would stop after the first byte. With two sides of 4 bytes each this makes the 13
    // bytes an IHDR must have.
    const std::string ihdr = be(w) + be(h) + std::string("\x08\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + chunk("IEND", "");
}

// Pictures beyond 4096 pixels either way are refused from their header,
// before anything is decoded, with one line naming the file and its size;
// up to the bound they load as ever.
TEST_F(PictureFixture, PicturesClaimingMoreThanTheBoundAreRefusedUnread) {
    struct Case {
        const char* file;
        uint32_t w, h;
        bool loads;
    };
    // The 4097 rows exceed the bound on one side only, so width and height must each be tested,
    // not just their product. The 4096 rows sit exactly on it and must load. 0x80000000 does not
    // fit a signed 32-bit int, so a size kept in one would turn negative and slip under an upper
    // bound.
    const Case cases[] = {
        {"bomb 60000.png", 60000, 60000, false}, {"bomb 30000.png", 30000, 30000, false},
        {"wide 4097.png", 4097, 1, false},       {"tall 4097.png", 1, 4097, false},
        {"huge 2^31.png", 0x80000000u, 0x80000000u, false}, {"wide 4096.png", 4096, 2, true},
        {"tall 4096.png", 2, 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied for each case, so the counts below belong to this file alone.
        logs.clear();
        if (c.loads) {
            // Cases that should load need real picture data, since they are decoded in full; the
            // refused ones get by with a header.
            testutil::writePicture(c.file, static_cast<int>(c.w), static_cast<int>(c.h));
        } else {
            FILE* f = fopen((testutil::assetDir() + "/" + c.file).c_str(), "wb");
            const std::string bytes = pngClaiming(c.w, c.h);
            // Written by size and in binary mode, because the bytes include zeros that would end a
            // C string early.
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        Sprite* s = Sprite::create(c.file);
        if (c.loads) {
            EXPECT_EQ(s->getContentSize(), Size(static_cast<float>(c.w), static_cast<float>(c.h)));
            EXPECT_TRUE(logs.empty());
            continue;
        }
        EXPECT_EQ(s->getTexture(), nullptr);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(c.file), std::string::npos) << logs[0];
        // The size is printed from unsigned values, so the largest case must read 2147483648 x
        // 2147483648 in the log and not a negative number.
        EXPECT_NE(logs[0].find(std::to_string(c.w) + " x " + std::to_string(c.h)), std::string::npos) << logs[0];
        Sprite::create(c.file);
        EXPECT_EQ(logs.size(), 1u) << "said once";
    }
}

TEST_F(PictureFixture, ChangingThePictureKeepsEverythingButTheSize) {
    testutil::writePicture("WS small.png", 20, 10);
    testutil::writePicture("WS big.png", 50, 40);
    Sprite* s = Sprite::create("WS small.png");
    Node* child = Node::create();
    s->addChild(child, 3, 11);
    // All of this is set before the picture changes, so a setTexture that rebuilt the sprite or
    // reset its state would be caught below. The anchor, for one, is moved off the centre that a
    // new sprite starts with.
    s->setPosition(100, 200);
    s->setAnchorPoint({0, 1});
    s->setScale(2, 3);
    s->setRotation(-120);
    s->setOpacity(150);
    s->setColor({255, 0, 0});
    s->setFlipY(true);
    s->setTag(4);
    s->setVisible(false);
    s->setTexture("WS big.png");
    EXPECT_EQ(s->getContentSize(), Size(50, 40));
    EXPECT_EQ(s->getFileName(), "WS big.png");
    EXPECT_EQ(s->getPosition(), Vec2(100, 200));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getRotation(), -120);
    EXPECT_EQ(s->getOpacity(), 150);
    EXPECT_EQ(s->getColor(), Color3B(255, 0, 0));
    EXPECT_TRUE(s->isFlipY());
    EXPECT_EQ(s->getTag(), 4);
    EXPECT_FALSE(s->isVisible());
    // The child must be the same node, still attached and still found by its tag, not merely some
    // child.
    EXPECT_EQ(s->getChildByTag(11), child);
}

TEST(AssetNames, RefusedWhenTheyLeaveTheFolder) {
    Assets::setRoot(testutil::assetDir());
    testutil::writePicture("inside.png", 1, 1);
    EXPECT_EQ(Assets::fullPath("inside.png"), testutil::assetDir() + "/inside.png");
    // inside.png exists in the folder, yet a path that climbs out is refused, also when the climb
    // is hidden: a/../../ goes down one level and up two. The last name stays inside but has no
    // file, and gets the same empty answer.
    for (const char* bad : {"", "/etc/passwd", "../inside.png", "a/../../inside.png", "missing.png"})
        EXPECT_EQ(Assets::fullPath(bad), "") << bad;
}

TEST(DrawQuads, SubRectangleFlipAndTint) {
    DrawList list;
    AffineTransform t;
    t.tx = 10;
    t.ty = 20;
    // The last argument is the part to show, in fractions of the whole measured from the bottom
    // left. At 0.4 of a height of 50 the quad's top lies at 20 + 20 = 40. Texture rows count from
    // the top, so the upper edge reads row 1 - 0.4 = 0.6.
    list.addPicture(nullptr, t, 100, 50, {255, 0, 0}, 128, Blend::Normal, false, false, Rect(0, 0, 1, 0.4f));
    const DrawQuad& q = list.quads()[0];
    EXPECT_FLOAT_EQ(q.v[0].x, 10);
    EXPECT_FLOAT_EQ(q.v[0].y, 20);
    EXPECT_FLOAT_EQ(q.v[2].x, 110);
    EXPECT_FLOAT_EQ(q.v[2].y, 40);       // 40 % of the height, from the bottom
    EXPECT_FLOAT_EQ(q.v[0].v, 1);        // bottom row of the picture
    EXPECT_FLOAT_EQ(q.v[2].v, 0.6f);
    EXPECT_EQ(q.a, 128);
    EXPECT_EQ(q.g, 0);
    list.addPicture(nullptr, t, 100, 50, {}, 255, Blend::Additive, true, true);
    const DrawQuad& f = list.quads()[1];
    // With both flips on, the corner stays where it is and only its texture coordinates change
    // sides: v is 0 here, where the unflipped quad above had 1.
    EXPECT_FLOAT_EQ(f.v[0].u, 1);
    EXPECT_FLOAT_EQ(f.v[0].v, 0);
    EXPECT_EQ(f.blend, Blend::Additive);
}

// One setting of a bar and the part of the picture it should show, as a rectangle in fractions
// from 0 to 1. An axis with rate 0 stays whole whatever the percentage.
struct BarCase {
    Vec2 mid, rate;
    float percent;
    Rect expected;
    const char* name;
};

class BarFraction : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarFraction, VisiblePart) {
    Runtime rt;
    // The visible part follows from midpoint, rate and percentage, so the bar needs no picture for
    // this test.
    ProgressBar* bar = ProgressBar::create("no bar picture.png");
    bar->setMidpoint(GetParam().mid);
    bar->setBarChangeRate(GetParam().rate);
    bar->setPercentage(GetParam().percent);
    const Rect r = bar->visibleFraction();
    const Rect& e = GetParam().expected;
    EXPECT_NEAR(r.getMinX(), e.getMinX(), 1e-6);
    EXPECT_NEAR(r.getMinY(), e.getMinY(), 1e-6);
    EXPECT_NEAR(r.size.width, e.size.width, 1e-6);
    EXPECT_NEAR(r.size.height, e.size.height, 1e-6);
}

// With midpoint (0.5, 0.5) and both rates 1, 50 percent leaves half of each side, and the other
// half is split evenly around it: 0.5 * (1 - 0.5) = 0.25 is the origin. The last two rows check
// that percentages outside 0 to 100 are clamped. The names become part of the test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bars, BarFraction,
                         ::testing::Values(BarCase{{0, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}, "upward_40"},
                                           BarCase{{0.5f, 0}, {0, 1}, 80, {0, 0, 1, 0.8f}, "upward_from_mid_bottom_80"},
                                           BarCase{{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f},
                                                   "both_ways_from_the_centre_50"},
                                           BarCase{{0, 0}, {0, 1}, 150, {0, 0, 1, 1}, "over_100_is_whole"},
                                           BarCase{{0, 0}, {0, 1}, -5, {0, 0, 1, 0}, "below_0_is_empty"}),
                         [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST(Bar, DrawsTheVisiblePartWithItsOwnOpacity) {
    Runtime rt;
    Assets::setRoot(testutil::assetDir());
    testutil::writePicture("bar pic.png", 40, 100);
    ProgressBar* bar = ProgressBar::create("bar pic.png");
    EXPECT_EQ(bar->getContentSize(), Size(40, 100));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    // Opacity 0 does not suppress the quad: one is still added, with alpha 0. Only an empty
    // visible part, as at 0 percent below, adds none.
    bar->setOpacity(0);
    bar->setPercentage(25);
    DrawList list;
    bar->draw(list, AffineTransform::identity());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.quads()[0].a, 0);
    // 25 percent of a picture 100 high puts the top edge at 25.
    EXPECT_FLOAT_EQ(list.quads()[0].v[2].y, 25);
    bar->setPercentage(0);
    list.clear();
    bar->draw(list, AffineTransform::identity());
    EXPECT_EQ(list.size(), 0u);
}

// A font backend that counts its work and sizes text predictably.
class FakeFonts : public FontBackend {
public:
    // A box with both sides given is returned as it is. Otherwise each character is half the font
    // size wide, so "WARNING" at 20 measures 7 * 10 = 70 by 20, and empty text has no size.
    Size measure(const std::string& text, const std::string&, float size, const Size& dims, TextAlign) override {
        ++measures;
        if (dims.width > 0 && dims.height > 0) return dims;
        return Size(text.size() * size / 2, text.empty() ? 0 : size);
    }
    // The height is one line even when the box is taller, which lets a test see where the text is
    // placed inside its box. Empty text without a box width gives no texture.
    Texture* render(const std::string& text, const std::string&, float size, const Size& dims, TextAlign) override {
        ++renders;
        // One line of text, as wide as the box when there is one.
        const Size s(dims.width > 0 ? dims.width : text.size() * size / 2, size);
        if (s.width <= 0 || s.height <= 0) return nullptr;
        return testutil::makeTexture(static_cast<int>(s.width), static_cast<int>(s.height));
    }
    int measures = 0, renders = 0;
};

// The backend is set for the whole process and is only a pointer to this fixture's member, so it
// must be taken off in TearDown before fonts is destroyed.
struct LabelFixture : ::testing::Test {
    Runtime rt;
    FakeFonts fonts;
    void SetUp() override { FontBackend::set(&fonts); }
    void TearDown() override { FontBackend::set(nullptr); }
};

TEST_F(LabelFixture, SizeFromTheBackendRenderOnlyWhenDrawnAndCached) {
    Label* l = Label::create("", "Cambria", 35, Size(500, 300), TextAlign::Left);
    EXPECT_EQ(l->getContentSize(), Size(500, 300));
    Label* plain = Label::create("WARNING", "Arial", 20);
    EXPECT_EQ(plain->getContentSize(), Size(70, 20));
    // Creating and measuring labels must not render; the first draw does that, and the second
    // reuses its texture.
    EXPECT_EQ(fonts.renders, 0);
    DrawList list;
    plain->draw(list, AffineTransform::identity());
    plain->draw(list, AffineTransform::identity());
    EXPECT_EQ(fonts.renders, 1);
    plain->setColor({255, 0, 0});
    plain->setOpacity(200);
    // Emptied so that quad 0 below is the tinted one and not the one from the first draw.
    list.clear();
    plain->draw(list, AffineTransform::identity());
    EXPECT_EQ(fonts.renders, 1);  // colour and opacity tint, no new render
    EXPECT_EQ(list.quads()[0].r, 255);
    EXPECT_EQ(list.quads()[0].g, 0);
    EXPECT_EQ(list.quads()[0].a, 200);
    plain->setString("WARNING!");
    EXPECT_EQ(plain->getContentSize(), Size(80, 20));
    plain->setFontSize(30);
    EXPECT_EQ(plain->getContentSize(), Size(120, 30));
    plain->draw(list, AffineTransform::identity());
    // Text and font size both changed, but just one draw followed, so one more render is due and
    // not two. Sizes are measured anew after each change: 8 * 10 = 80, then 8 * 15 = 120.
    EXPECT_EQ(fonts.renders, 2);
}

TEST_F(LabelFixture, TextHangsFromTheTopOfItsBox) {
    Label* l = Label::create("ab", "Arial", 20, Size(100, 0), TextAlign::Left);
    // Width given, height from the text: a picture of 100 x 20.
    l->setDimensions(Size(100, 60));
    DrawList list;
    l->draw(list, AffineTransform::identity());
    ASSERT_EQ(list.size(), 1u);
    // The rendered line is 20 high in a box of 60, so it runs from 40 to 60. Text placed at the
    // bottom would give 0 to 20.
    EXPECT_FLOAT_EQ(list.quads()[0].v[3].y, 60);
    EXPECT_FLOAT_EQ(list.quads()[0].v[0].y, 40);
}

TEST(TtfLabels, RealFontsMeasureAndUnknownNamesFallBack) {
    Runtime rt;
    FontBackend::set(nullptr);
    // The asset folder's own copies win; a folder without them falls back
    // to the Debian font packages' files.
    const std::string saved = Assets::root();
    bbtest::TempFolder bare("fonts-bare"), carried("fonts-carried");
    std::filesystem::create_directories(carried / "fonts");
    // Needs the Debian font package on the machine; copy_file throws if the source is not there,
    // which fails the test.
    std::filesystem::copy_file("/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf",
                               carried / "fonts/Caladea-Regular.ttf");
    struct Case {
        std::string root, name, file;
    };
    // The fallback is decided per file, not per folder: carried has its own Caladea but no
    // Liberation Sans, so Arial still comes from the system there.
    const Case cases[] = {
        {bare.path(), "Arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
        {bare.path(), "Cambria", "/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf"},
        {carried.path(), "Cambria", (carried / "fonts/Caladea-Regular.ttf").string()},
        {carried.path(), "Arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
    };
    for (const Case& c : cases) {
        Assets::setRoot(c.root);
        EXPECT_EQ(fontFileFor(c.name), c.file) << c.name << " in " << c.root;
    }
    // The root is shared by the whole process, so it goes back before the labels below look for
    // their fonts.
    Assets::setRoot(saved);
    Label* arial = Label::create("Take a bowl", "Arial", 30);
    Label* unknown = Label::create("Take a bowl", "NoSuchFont", 30);
    // Loose bounds, because the exact numbers depend on the installed font.
    EXPECT_GT(arial->getContentSize().width, 50);
    EXPECT_GT(arial->getContentSize().height, 20);
    EXPECT_EQ(unknown->getContentSize(), arial->getContentSize());  // the default is the same face
    // Wrapping at spaces inside a width makes the text taller.
    Label* wrapped = Label::create("one two three four five six seven", "Cambria", 30, Size(120, 0), TextAlign::Center);
    Label* single = Label::create("one two three four five six seven", "Cambria", 30);
    // The label reports the width it was given, not that of its longest line; more than twice the
    // single height means at least three lines.
    EXPECT_EQ(wrapped->getContentSize().width, 120);
    EXPECT_GT(wrapped->getContentSize().height, 2 * single->getContentSize().height);
    DrawList list;
    wrapped->draw(list, AffineTransform::identity());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list.quads()[0].texture, nullptr);
    EXPECT_EQ(Label::create("", "Arial", 20)->getContentSize(), Size(0, 0));
}

// A machine without the game's fonts shows no text at all, the safety
// warning included: said in one line at start, not once per size later.
TEST(TtfLabels, NoFontsAtAllIsSaidOnce) {
    Runtime rt;
    FontBackend::set(nullptr);
    std::vector<std::string> logs;
    setLogCapture([&logs](const std::string& l) { logs.push_back(l); });
    // With the fonts in place the check passes silently, so the one line counted at the end must
    // come from the bad folder.
    EXPECT_TRUE(checkFonts());
    EXPECT_TRUE(logs.empty());
    setFontFolder("/no/such/fonts");
    EXPECT_FALSE(checkFonts());
    EXPECT_FALSE(checkFonts());
    // Three sizes and two font names make six failed labels after two failed checks, and all of
    // them together may add only the one line.
    for (int size : {20, 30, 40}) {
        DrawList list;
        Label::create("WARNING", "Arial", static_cast<float>(size))->draw(list, AffineTransform::identity());
        Label::create("Take a bowl", "Cambria", static_cast<float>(size))->draw(list, AffineTransform::identity());
        EXPECT_EQ(list.size(), 0u) << "no font, no text";
    }
    // Both settings outlive the test, and the capture refers to the local logs. They are undone
    // before the ASSERT, which leaves the function at once when it fails.
    setFontFolder("");
    setLogCapture(nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("/no/such/fonts/liberation/LiberationSans-Regular.ttf"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("every text is missing"), std::string::npos) << logs[0];
}

// Without the font library (opened by the first text) the game goes on
// without text: said once, measured roughly, nothing drawn; and a library
// that lacks what the game calls counts as missing.
TEST(TtfLabels, AMissingFontLibraryIsOneLineAndNoText) {
    Runtime rt;
    FontBackend::set(nullptr);
    struct Case {
        const char* file;
        const char* says;
    };
    // The first file does not exist. The second opens but is the plain SDL library, so it fails
    // later, when the font functions are looked up in it.
    const Case cases[] = {{"libSDL2_ttf-missing.so.0", "libSDL2_ttf-missing.so.0"},
                          {"libSDL2-2.0.so.0", "it has no TTF_Init"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> logs;
        setLogCapture([&logs](const std::string& l) { logs.push_back(l); });
        setTtfLibraryFile(c.file);
        // Two sizes in each case, so a line logged per size or per label would make the count 2.
        for (float size : {20.0f, 30.0f}) {
            Label* l = Label::create("WARNING", "Arial", size);
            EXPECT_GT(l->getContentSize().width, 0) << "still takes room in the layout";
            DrawList list;
            l->draw(list, AffineTransform::identity());
            EXPECT_EQ(list.size(), 0u);
        }
        // Put back inside the loop, so the next case starts afresh and logs its own line, and the
        // draw after the loop can find the real library.
        setTtfLibraryFile("");
        setLogCapture(nullptr);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("cannot open the font library"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.says), std::string::npos) << logs[0];
    }
    // The real one opens again.
    DrawList list;
    Label::create("WARNING", "Arial", 20)->draw(list, AffineTransform::identity());
    EXPECT_EQ(list.size(), 1u);
}

// A missing or empty asset folder is named in one line, before the files in
// it are missed one by one.
TEST(AssetNames, AMissingOrEmptyFolderIsNamedOnce) {
    const std::string full = testutil::assetDir();
    testutil::writePicture("something.png", 1, 1);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/bb_empty_assets_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string empty = tmpl;
    // The check reads no further than the first entry: one with the longest
    // name a file may have still counts, and a file is no folder.
    const std::string longName = empty + "-long", plainFile = empty + "-file";
    ASSERT_EQ(mkdir(longName.c_str(), 0755), 0);
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the check runs.
    std::ofstream(longName + "/" + std::string(255, 'a')) << "x";
    std::ofstream(plainFile) << "x";
    struct Case {
        std::string dir;
        bool usable;
        const char* says;
    };
    // The text in says is compared only for the unusable folders; the usable ones must log
    // nothing.
    const Case cases[] = {{full, true, ""},
                          {longName, true, ""},
                          {"/no/such/assets", false, "cannot open"},
                          {plainFile, false, "cannot open"},
                          {empty, false, "is empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        std::vector<std::string> logs;
        setLogCapture([&logs](const std::string& l) { logs.push_back(l); });
        Assets::setRoot(c.dir);
        EXPECT_EQ(Assets::checkRoot(), c.usable);
        // Taken off before the ASSERT below and before logs, local to this round, goes out of
        // scope.
        setLogCapture(nullptr);
        if (c.usable) {
            EXPECT_TRUE(logs.empty());
            continue;
        }
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("\"" + c.dir + "\""), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.says), std::string::npos) << logs[0];
    }
    rmdir(empty.c_str());
    // rmdir removes only empty folders, so the long-named file has to go first.
    unlink((longName + "/" + std::string(255, 'a')).c_str());
    rmdir(longName.c_str());
    unlink(plainFile.c_str());
    Assets::setRoot(full);
}

}  // namespace

namespace {

// A layer showing the named pictures.
eng::Layer* showing(std::initializer_list<const char*> files) {
    eng::Layer* l = eng::Layer::create();
    for (const char* f : files) l->addChild(Sprite::create(f));
    return l;
}

}  // namespace

// Pictures only the scene before showed go once it has gone (after its fade
// too); those the new scene shows, and generated ones, stay.
TEST_F(PictureFixture, PicturesOnlyTheSceneBeforeShowedGoAfterTheSwitch) {
    for (const char* f : {"old only.png", "both.png", "new only.png"}) testutil::writePicture(f, 4, 4);
    TextureCache* cache = TextureCache::get();
    // Starts from an empty cache so that the counts below depend on this test's pictures alone.
    cache->clear();
    cache->add("generated", testutil::makeTexture(2, 2, "generated"));
    for (const bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "fade" : "direct");
        rt.runLayer(showing({"old only.png", "both.png"}));
        rt.step();
        // Counts the generated picture, old only.png and both.png. The new scene adds one and,
        // once the old one has gone, loses one, so the same number is expected after the switch.
        const size_t before = cache->size();
        rt.replaceWithLayer(showing({"both.png", "new only.png"}), fade);
        rt.step();
        if (fade) {
            // Still drawn under the rising black.
            EXPECT_EQ(cache->size(), before + 1);
            // Long enough for the fade to finish, after which the old scene no longer holds its
            // picture.
            rt.advance(1.1);
        }
        EXPECT_EQ(cache->size(), before) << "old only.png should have gone, new only.png come";
        EXPECT_TRUE(rt.findSprites("old only.png").empty());
        EXPECT_EQ(rt.findSprites("new only.png").size(), 1u);
        // Asked for again, it is read again: same size, nothing logged.
        EXPECT_EQ(Sprite::create("old only.png")->getContentSize(), Size(4, 4));
        // No file has this name, so an answer shows that the generated texture is still in the
        // cache.
        EXPECT_NE(cache->addImage("generated"), nullptr);
        // The order matters: the reset lets go of the scene, the drain frees sprites waiting in
        // the pool, such as the one just created, and only then are their textures unused and can
        // be released. This also gives the second round the same start as the first.
        Director::get()->reset();
        AutoreleasePool::drain();
        cache->releaseUnused();
        ASSERT_EQ(cache->size(), 1u) << "only the generated picture stays";
    }
    EXPECT_TRUE(logs.empty());
    // The generated picture survives releaseUnused, so it takes a full clear to keep it out of
    // later tests.
    cache->clear();
}
