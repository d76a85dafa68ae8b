// The built sounds: every one the manifest lists is a real MP3 that the
// mixer the game uses decodes to something audible, the clips whose timing
// the screens depend on have the right length, the voice speaks at a child's
// pace, and the mix puts the voice above everything else.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/RuntimeLibraries.h"
#include "support/Loudness.h"

namespace {

const std::string kAssets = BB_TEST_ASSET_DIR;

struct Row {
    std::string file, kind, what;
};

std::vector<Row> manifest() {
    std::vector<Row> rows;
    std::ifstream in(kAssets + "/MANIFEST.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        Row r;
        std::stringstream s(line);
        std::getline(s, r.file, '\t');
        std::getline(s, r.kind, '\t');
        std::getline(s, r.what);
        rows.push_back(r);
    }
    return rows;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<Row> soundRows() {
    std::vector<Row> out;
    for (const Row& r : manifest())
        if (endsWith(r.file, ".mp3")) out.push_back(r);
    return out;
}

// Seconds stated in a manifest kind such as "effect 0.5 s"; negative if none.
double statedSeconds(const std::string& kind) {
    std::smatch m;
    static const std::regex re(R"(([0-9]+(\.[0-9]+)?) s$)");
    return std::regex_search(kind, m, re) ? std::stod(m[1]) : -1.0;
}

const int kExperiments[] = {1, 3, 5, 6, 7, 8, 9, 10, 11, 12};

std::string format(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// Decoded sound, mixed down to mono floats at the device rate.
struct Pcm {
    std::vector<float> x;
    int rate = 0;
    double seconds() const { return rate ? double(x.size()) / rate : 0.0; }
    float peak(size_t from, size_t to) const {
        float p = 0;
        for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(x[i]));
        return p;
    }
    double rms(size_t from, size_t to) const {
        double s = 0;
        to = std::min(to, x.size());
        for (size_t i = from; i < to; ++i) s += double(x[i]) * x[i];
        return to > from ? std::sqrt(s / double(to - from)) : 0.0;
    }
};

// Words of a text, as a reader counts them.
int wordsIn(const std::string& text) {
    std::istringstream s(text);
    int n = 0;
    for (std::string w; s >> w;) ++n;
    return n;
}

// The panel texts, by key, from the table they are built from.
std::map<std::string, std::string> panelTexts() {
    std::map<std::string, std::string> texts;
    std::ifstream in(std::string(BB_SOURCE_DIR) + "/assets/data/texts.tsv");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        texts[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return texts;
}

// What a step clip says, from its manifest row (says "..."); "" for others.
std::string saidBy(const Row& r) {
    static const std::regex says(R"re(^says "(.*)"$)re");
    std::smatch m;
    return r.kind == "narration" && std::regex_match(r.what, m, says) ? std::string(m[1]) : std::string();
}

double integratedLoudness(const Pcm& p) { return bbtest::integratedLoudness(p.x, p.rate); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

const eng::MixerLibrary& mix() { return *eng::mixerLibrary(); }

class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(eng::mixerLibrary(), nullptr);
        ASSERT_NE(mix().Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        // the device the game opens: 44.1 kHz stereo
        ASSERT_EQ(mix().OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        mix().QuerySpec(&rate_, &format_, &channels_);
    }
    static void TearDownTestSuite() {
        mix().CloseAudio();
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The way the game plays an effect: the chunk loader straight on the MP3.
    static bool decode(const std::string& file, Pcm& out) {
        std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)> chunk(
            mix().LoadWAV_RW(SDL_RWFromFile((kAssets + "/" + file).c_str(), "rb"), 1), mix().FreeChunk);
        if (!chunk) return false;
        out.rate = rate_;
        out.x.clear();
        if (format_ == AUDIO_S16SYS) {
            const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
            size_t frames = chunk->alen / (2 * channels_);
            for (size_t i = 0; i < frames; ++i) out.x.push_back(s[i * channels_] / 32768.0f);
        } else if (format_ == AUDIO_F32SYS) {
            const auto* s = reinterpret_cast<const float*>(chunk->abuf);
            size_t frames = chunk->alen / (4 * channels_);
            for (size_t i = 0; i < frames; ++i) out.x.push_back(s[i * channels_]);
        } else {
            ADD_FAILURE() << "unexpected mixer format " << format_;
            return false;
        }
        return true;
    }

    static Pcm mustDecode(const std::string& file) {
        Pcm p;
        EXPECT_TRUE(decode(file, p)) << file << ": " << Mix_GetError();
        return p;
    }

    static int rate_, channels_;
    static Uint16 format_;
};
int Sounds::rate_ = 0, Sounds::channels_ = 0;
Uint16 Sounds::format_ = 0;

TEST(SoundManifest, RowsAreWellFormedAndUnique) {
    auto rows = manifest();
    ASSERT_FALSE(rows.empty()) << "no " << kAssets << "/MANIFEST.tsv";
    std::set<std::string> seen;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_FALSE(r.kind.empty());
        EXPECT_FALSE(r.what.empty());
        EXPECT_EQ(r.file.find('/'), std::string::npos);
        EXPECT_TRUE(seen.insert(r.file).second) << "listed twice";
    }
}

TEST(SoundManifest, ListsEverySoundTheScreensAskFor) {
    std::set<std::string> listed;
    for (const Row& r : soundRows()) listed.insert(r.file);
    std::vector<std::string> wanted = {
        "Screen 1.mp3", "particle.mp3", "Level_comp_particle.mp3", "wood pannel.mp3",
        "Other button.mp3", "play button.mp3", "bright beaker playroom.mp3",
        "Kids should not perform these experiments without adult supervision-instuction.mp3",
        // both spellings are played, by different experiments
        "Exp6_cut it with  the cutter.mp3", "Exp6_cut it with the cutter.mp3",
        // the trailing space before the ending is part of the name
        "Exp_1_take a bowl .mp3", "Exp_1_you'll observe that the water gets in to the bottle .mp3"};
    for (int n : kExperiments) {
        wanted.push_back(format("Instruction%d.mp3", n));
        wanted.push_back(format("ConclusionSound%d.mp3", n));
    }
    for (const auto& w : wanted) EXPECT_TRUE(listed.count(w)) << "missing \"" << w << "\"";
}

// Every sound file named as a literal in the game code must be built.
TEST(SoundManifest, ListsEverySoundNamedInTheGameCode) {
    std::set<std::string> listed;
    for (const Row& r : soundRows()) listed.insert(r.file);
    const std::string dir = std::string(BB_SOURCE_DIR) + "/Classes";
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
    if (!d) GTEST_SKIP() << "no game code at " << dir;
    static const std::regex literal(R"re("([^"%\\]+\.mp3)")re");
    for (dirent* e; (e = readdir(d.get()));) {
        std::string name = e->d_name;
        if (!endsWith(name, ".cpp") && !endsWith(name, ".h")) continue;
        std::ifstream in(dir + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it)
            EXPECT_TRUE(listed.count((*it)[1])) << name << " plays \"" << (*it)[1] << "\", which is not built";
    }
}

TEST_F(Sounds, EverySoundIsAnAudibleMp3) {
    auto rows = soundRows();
    ASSERT_GT(rows.size(), 200u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        std::ifstream in(kAssets + "/" + r.file, std::ios::binary);
        ASSERT_TRUE(in) << "not built";
        unsigned char head[3] = {0, 0, 0};
        in.read(reinterpret_cast<char*>(head), 3);
        // an MPEG audio frame sync or an ID3 tag, not a WAV under an .mp3 name
        bool mpeg = head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
        bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
        EXPECT_TRUE(mpeg || id3);
        Pcm p;
        ASSERT_TRUE(decode(r.file, p)) << Mix_GetError();
        EXPECT_GE(p.seconds(), 0.05);
        EXPECT_GT(p.peak(0, p.x.size()), 0.05f) << "silent";
    }
}

// The panel narrations: an instruction starts 2 s after the panel appears
// and must end before the panel leaves after the instruction time; a
// conclusion plays as music until the menu music replaces it after the
// conclusion time. Both are whole readings of their text, at a pace a
// five-year-old follows.
TEST_F(Sounds, PanelClipsFitTheirTimesAtAChildsPace) {
    struct Case { const char* clip; const char* key; std::map<int, double> time; };
    const Case cases[] = {
        {"Instruction%d.mp3", "View%d",
         {{1, 4}, {3, 5}, {5, 5}, {6, 5}, {7, 4}, {8, 6}, {9, 5}, {10, 7}, {11, 4}, {12, 6}}},
        {"ConclusionSound%d.mp3", "Conclusion - %d",
         {{1, 14}, {3, 29}, {5, 23}, {6, 18}, {7, 24}, {8, 33}, {9, 22}, {10, 35}, {11, 13}, {12, 27}}},
    };
    const auto texts = panelTexts();
    for (const Case& c : cases) {
        for (auto [n, t] : c.time) {
            const std::string file = format(c.clip, n);
            SCOPED_TRACE(file);
            ASSERT_TRUE(texts.count(format(c.key, n)));
            const Pcm p = mustDecode(file);
            EXPECT_LE(p.seconds(), t);
            const double pace = 60.0 * wordsIn(texts.at(format(c.key, n))) / p.seconds();
            EXPECT_GE(pace, 110) << "slower than a reading of the text: is it all there?";
            EXPECT_LE(pace, 150);
        }
    }
}

// Step clips are read at 120 to 140 words a minute (the decoded clip carries
// about 0.05 s of encoder padding, which the lower bound allows for).
TEST_F(Sounds, StepClipsSpeakAtAChildsPace) {
    std::vector<double> paces;
    for (const Row& r : soundRows()) {
        const std::string said = saidBy(r);
        if (said.empty()) continue;
        SCOPED_TRACE(r.file);
        const double pace = 60.0 * wordsIn(said) / mustDecode(r.file).seconds();
        EXPECT_GE(pace, 115);
        EXPECT_LE(pace, 140);
        paces.push_back(pace);
    }
    ASSERT_GT(paces.size(), 100u);
    EXPECT_NEAR(median(paces), 130, 6);
}

// The voice leads the mix: every narration at one level; effects within
// 3 LU under it and never above; the leaf chime, which starts with each
// step's voice, well under it; the menu music, played at 0.3 (-10.5 dB), at
// least 12 LU under it.
TEST_F(Sounds, TheVoiceIsTheLoudestThingAChildHears) {
    struct Measured { std::string file; double lufs; };
    std::vector<Measured> voices, effects;
    double chime = 0, music = 0;
    for (const Row& r : soundRows()) {
        const double l = integratedLoudness(mustDecode(r.file));
        if (r.kind == "narration") voices.push_back({r.file, l});
        else if (r.file == "particle.mp3") chime = l;
        else if (r.file == "Screen 1.mp3") music = l;
        else effects.push_back({r.file, l});
    }
    ASSERT_GT(voices.size(), 100u);
    ASSERT_GT(effects.size(), 50u);
    std::vector<double> levels;
    for (const Measured& m : voices) levels.push_back(m.lufs);
    const double voice = median(levels);
    EXPECT_GT(voice, -24) << "the voice itself is too quiet";
    for (const Measured& m : voices) EXPECT_NEAR(m.lufs, voice, 1.0) << m.file;
    for (const Measured& m : effects) {
        EXPECT_LE(m.lufs, voice) << m.file << " is louder than the voice";
        EXPECT_GE(m.lufs, voice - 3) << m.file << " is lost under the voice";
    }
    EXPECT_LE(chime, voice - 6) << "the leaf chime covers the step's voice";
    EXPECT_LE(music + 20 * std::log10(0.3), voice - 12) << "the menu music at 0.3";
}

// Headroom: every clip, as the game decodes it, peaks at -3 dBTP or lower
// between its samples too, so that a few together stay under full scale
// before the limiter has anything to do.
TEST_F(Sounds, EveryClipPeaksThreeDecibelsUnderFullScale) {
    double loudest = -HUGE_VAL;
    std::string which;
    for (const Row& r : soundRows()) {
        const double peak = bbtest::truePeakDb(mustDecode(r.file).x);
        EXPECT_LE(peak, -3.0) << r.file;
        if (peak > loudest) loudest = peak, which = r.file;
    }
    RecordProperty("highestTruePeak", std::to_string(loudest) + " dBTP, " + which);
}

// Clips the screen moves on from: the warning closes 5 s after Play and the
// next screen stops every effect; the title can be tapped again after 3 s.
TEST_F(Sounds, MainScreenClipsEndBeforeTheScreenMovesOn) {
    const std::pair<const char*, double> clips[] = {
        {"Kids should not perform these experiments without adult supervision-instuction.mp3", 5.0},
        {"bright beaker playroom.mp3", 3.0}};
    for (auto [file, limit] : clips) {
        SCOPED_TRACE(file);
        EXPECT_LE(mustDecode(file).seconds(), limit);
    }
}

TEST_F(Sounds, SynthesizedSoundsLastWhatTheManifestSays) {
    int checked = 0;
    for (const Row& r : soundRows()) {
        double want = statedSeconds(r.kind);
        if (want < 0) continue;
        SCOPED_TRACE(r.file + " (" + r.kind + ")");
        Pcm p = mustDecode(r.file);
        // MP3 encoder delay and padding add up to about 0.1 s
        EXPECT_NEAR(p.seconds(), want, 0.12 + 0.03 * want);
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

// A looping sound restarts from its first sample. The step across that join
// must be no bigger than the steps the sound takes by itself, or it clicks;
// and the ends must not fade away, or the loop pulses: the first and last
// quarter second stay loud.
TEST_F(Sounds, LoopsJoinWithoutAClick) {
    int loops = 0;
    for (const Row& r : soundRows()) {
        if (r.kind.find("loop") == std::string::npos) continue;
        SCOPED_TRACE(r.file);
        Pcm p = mustDecode(r.file);
        ASSERT_GT(p.x.size(), size_t(p.rate / 2));
        float largestStep = 0;
        for (size_t i = 1; i < p.x.size(); ++i) largestStep = std::max(largestStep, std::fabs(p.x[i] - p.x[i - 1]));
        EXPECT_LE(std::fabs(p.x.front() - p.x.back()), largestStep);
        size_t quarter = p.rate / 4;
        EXPECT_GT(p.rms(0, quarter), 0.02) << "fades in";
        EXPECT_GT(p.rms(p.x.size() - quarter, p.x.size()), 0.02) << "fades out";
        ++loops;
    }
    EXPECT_GE(loops, 9);
}

TEST_F(Sounds, MenuMusicIsAShortLoop) {
    Pcm p = mustDecode("Screen 1.mp3");
    EXPECT_GE(p.seconds(), 8.0);
    EXPECT_LE(p.seconds(), 16.5);
}

}  // namespace
