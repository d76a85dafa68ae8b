// The instruction and conclusion board: its texts are short enough for a
// five-year-old and fit the wooden face under the label's top with a margin,
// measured with the real font at every device size; and the board is out of
// sight when it has flown up.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "shell/ConclusionScreen.h"
#include "Driver.h"
#include "experiments/LevelTable.h"
#include "services/GameState.h"
#include "engine/Label.h"

using bbtest::Driver;

namespace {

// The device frames the game knows by size, and two it does not.
const std::pair<float, float> kDevices[] = {{1024, 768}, {1024, 600}, {960, 540}, {1776, 1080},
                                            {1920, 1080}, {1280, 720}, {1280, 800}, {2048, 1536}};
// "Conclusion-Panel.png": the wooden face ends 514 px below the picture's top.
constexpr float kFaceBottomFromTop = 514;
constexpr float kMargin = 20;

ConclusionScreen* open(Driver& d, int phase, bool conclusion) {
    RunningPhase = phase;
    isOpenConclusion = conclusion;
    d.show(ConclusionScreen::scene());
    d.step();
    return d.find<ConclusionScreen>();
}

std::vector<std::string> sentencesOf(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        out.back() += c;
        if (c == '.' || c == '!' || c == '?' || c == ':') out.emplace_back();
    }
    if (out.back().find_first_not_of(' ') == std::string::npos) out.pop_back();
    return out;
}

int wordsIn(const std::string& text) {
    std::istringstream s(text);
    int n = 0;
    for (std::string w; s >> w;) ++n;
    return n;
}

TEST(PanelTexts, ShortSentencesThatFitTheBoardAtEveryDeviceSize) {
    for (auto [w, h] : kDevices) {
        for (const LevelTable::Row& level : LevelTable::rows()) {
            const int phase = level.experiment;
            for (bool conclusion : {false, true}) {
                SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)) + (conclusion ? " conclusion " : " instruction ") +
                             std::to_string(phase));
                Driver::Options options;
                options.frameW = w, options.frameH = h;
                Driver d(options);
                ConclusionScreen* screen = open(d, phase, conclusion);
                ASSERT_NE(screen, nullptr);
                const eng::Label* label = screen->textLabel();
                const std::string& text = label->getString();
                ASSERT_FALSE(text.empty());
                EXPECT_LE(wordsIn(text), 42);
                for (const std::string& s : sentencesOf(text)) EXPECT_LE(wordsIn(s), 15) << s;

                eng::FontBackend* font = eng::FontBackend::get();
                const eng::Size box = label->getDimensions();
                const eng::Size laid = font->measure(text, label->getFontName(), label->getFontSize(),
                                                     eng::Size(box.width, 0), eng::TextAlign::Left);
                const float panelHeight = screen->panel()->getContentSize().height;
                const float faceBelowLabelTop = label->getPositionY() - (panelHeight - kFaceBottomFromTop);
                EXPECT_GT(laid.height, 0);
                EXPECT_LE(laid.height, std::min(box.height, faceBelowLabelTop) - kMargin) << text;
                std::istringstream words(text);
                for (std::string word; words >> word;)
                    EXPECT_LE(font->measure(word, label->getFontName(), label->getFontSize(), eng::Size(), eng::TextAlign::Left).width,
                              box.width - kMargin) << word;
            }
        }
    }
}

// The board flies up by its picture's height after the instruction time and
// the experiment follows 1.6 s later: from the end of the flight on, no row
// of the picture is inside the window, whatever the bob does. Experiment 3
// is not built yet, so its screen stays and the bob can be watched longer.
TEST(InstructionScreen, TheBoardLeavesTheViewWhenItFliesUp) {
    Driver d;
    ConclusionScreen* screen = open(d, 3, false);
    d.advance(2.0 + LevelTable::ofExperiment(3)->instructionSeconds + 1.0 + 0.02);
    // Every frame from the end of the flight until the experiment takes the
    // screen (the instruction layer goes with its scene then).
    int checked = 0;
    for (; checked < 240 && d.sceneName() == "ConclusionScreen"; ++checked) {
        const eng::Rect box = d.runtime().worldBox(screen->panel());
        ASSERT_GE(box.getMinY(), 768) << "frame " << checked << " after the flight";
        d.step();
    }
    EXPECT_GT(checked, 10);
    EXPECT_EQ(d.sceneName(), "Experiment3") << "the experiment comes while the board is out of sight";
}

}  // namespace
