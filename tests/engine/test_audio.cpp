#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Headless.h"
#include "engine/MixFile.h"
#include "engine/SoftLimiter.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/backend/RuntimeLibraries.h"

using eng::AudioEngine;
using eng::AudioRecord;

namespace {

// Mono 16-bit PCM sine of the given length.
void writeWav(const std::string& path, double seconds) {
    const int rate = 22050;
    // The product is truncated, so 0.05 s gives 1102 samples and 0 s gives none, which leaves a
    // file that is only the 44-byte header.
    const int n = static_cast<int>(seconds * rate);
    std::vector<int16_t> pcm(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) pcm[static_cast<size_t>(i)] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
    // Integers go out in the host's byte order. WAV fields are little-endian, so the files are
    // only valid when written on a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header minus 8 is 36, plus two
    // bytes per sample.
    u32(o, 36 + n * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    // The channel count sits at byte offset 22, and the data size written further down at offset
    // 40. The test that damages a header patches both offsets, so the layout here must not shift.
    u16(o, 1);
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, n * 2);
    o.write(reinterpret_cast<const char*>(pcm.data()), n * 2);
}

// Files are made once per suite and kept in static members; the captured log lines and the saved
// asset root belong to a single test.
class AudioFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/bb-audio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        writeWav(dir_ + "/click.wav", 2.0);
        // The two lengths matter: the 2 s clip is still sounding when a test looks at it, while
        // the 0.05 s one ends by itself within a short wait.
        writeWav(dir_ + "/blip.wav", 0.05);
        // Encoded the way the game's narration clips are made.
        writeWav(dir_ + "/voice.wav", 1.0);
        // The two spaces in the output name are deliberate, since another test asks for the same
        // name with one space and expects no match. The single quotes keep the shell from
        // splitting the name.
        const std::string cmd = "lame --silent '" + dir_ + "/voice.wav' '" + dir_ + "/Exp6_cut it with  the cutter.mp3'";
        // A non-zero status, which also covers an encoder that is not installed, only turns off
        // the checks that need an MP3.
        haveMp3_ = system(cmd.c_str()) == 0;
        std::ofstream(dir_ + "/broken.mp3") << "this is not sound";
    }
    static void TearDownTestSuite() {
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE();
    }
    void SetUp() override {
        saved_ = eng::Assets::root();
        eng::Assets::setRoot(dir_);
        // The capture holds a pointer to this fixture object, so TearDown has to remove it before
        // the object is destroyed.
        eng::setLogCapture([this](const std::string& l) { logs.push_back(l); });
        AudioEngine::get()->setDevice(nullptr);
        // Records are cleared after the device is reset, so a test counts its own requests from
        // index 0.
        AudioEngine::get()->clearRecords();
    }
    void TearDown() override {
        AudioEngine::get()->setDevice(nullptr);
        AudioEngine::get()->clearRecords();
        eng::setLogCapture(nullptr);
        eng::Assets::setRoot(saved_);
    }
    static std::string dir_;
    static bool haveMp3_;
    std::string saved_;
    std::vector<std::string> logs;
};
std::string AudioFiles::dir_;
bool AudioFiles::haveMp3_ = false;

std::unique_ptr<eng::AudioDevice> mixer() {
    // The last argument 0 keeps a driver already chosen in the environment; the dummy one is only
    // a default for machines without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return eng::makeMixerAudioDevice();
}
// The library behind a device that opened.
const eng::MixerLibrary& mix() { return *eng::mixerLibrary(); }

template <class Pred>
bool waitFor(Pred p, double seconds) {
    // The steady clock keeps the deadline right even if the system time is changed during the
    // wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (p()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return p();
}

}  // namespace

TEST_F(AudioFiles, EffectIdsAreFreshAndNeverZeroEvenForMissingFiles) {
    AudioEngine* a = AudioEngine::get();
    unsigned first = a->playEffect("click.wav");
    unsigned missing = a->playEffect("Exp6_cut it with the cutter.mp3");  // one space: not an asset
    unsigned third = a->playEffect("click.wav", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(missing, 0u);
    EXPECT_NE(missing, first);
    EXPECT_NE(third, missing);
    EXPECT_NE(third, first);
    // Only the name without an asset is logged. The two plays of an existing file add no line,
    // even with no device attached.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("Exp6_cut it with the cutter.mp3"), std::string::npos) << logs[0];

    const auto& r = a->records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].kind, AudioRecord::EffectPlay);
    EXPECT_EQ(r[1].id, missing);
    // A request that cannot play is still recorded and still uses up an id, so callers can treat
    // the returned number the same way in both cases.
    EXPECT_TRUE(r[1].missing);
    EXPECT_FALSE(r[0].missing);
    EXPECT_TRUE(r[2].loop);
    EXPECT_EQ(a->playedEffects(), (std::vector<std::string>{"click.wav", "Exp6_cut it with the cutter.mp3", "click.wav"}));

    // Swapping devices does not restart the numbering.
    a->setDevice(nullptr);
    EXPECT_GT(a->playEffect("click.wav"), third);
}

TEST_F(AudioFiles, VolumesAreClampedAndPersistAcrossTracks) {
    AudioEngine* a = AudioEngine::get();
    struct Case {
        float in, out;
    } cases[] = {{5.0f, 1.0f}, {0.3f, 0.3f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        a->setEffectsVolume(c.in);
        EXPECT_EQ(a->getEffectsVolume(), c.out) << c.in;
        a->setBackgroundMusicVolume(c.in);
        EXPECT_EQ(a->getBackgroundMusicVolume(), c.out) << c.in;
    }
    a->setBackgroundMusicVolume(0.3f);
    a->playBackgroundMusic("click.wav", true);
    a->playBackgroundMusic("blip.wav", false);
    // The volume set before the first track survives the switch to the second, so starting music
    // must not reset it.
    EXPECT_EQ(a->getBackgroundMusicVolume(), 0.3f);
    EXPECT_EQ(a->currentMusic(), "blip.wav");
    a->stopBackgroundMusic();
    EXPECT_EQ(a->currentMusic(), "");
    // A new device starts from full volume.
    a->setDevice(nullptr);
    EXPECT_EQ(a->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(a->getEffectsVolume(), 1.0f);
}

TEST_F(AudioFiles, EveryRequestIsRecordedAndTraced) {
    std::vector<eng::TraceEvent> ev;
    int sink = eng::addTraceSink([&](const eng::TraceEvent& e) {
        // Events named "log" are dropped so that log output cannot shift the indexes compared
        // below.
        if (e.event != "log") ev.push_back(e);
    });
    AudioEngine* a = AudioEngine::get();
    a->playBackgroundMusic("click.wav", true);
    unsigned id = a->playEffect("blip.wav", false);
    a->stopEffect(id);
    // Id 0 is never handed out, yet stopping it still leaves a trace event and a record.
    a->stopEffect(0);
    a->stopAllEffects();
    a->setBackgroundMusicVolume(0.3f);
    a->setEffectsVolume(5.0f);
    a->stopBackgroundMusic();
    // The sink refers to the local vector, so it is removed before the first ASSERT, which could
    // return from the test early.
    eng::removeTraceSink(sink);

    const std::vector<std::string> names = {"music-play", "effect-play", "effect-stop", "effect-stop", "effects-stop-all",
                                            "music-volume", "effects-volume", "music-stop"};
    ASSERT_EQ(ev.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ev[i].event, names[i]) << i;
    EXPECT_EQ(ev[0].str("file"), "click.wav");
    EXPECT_EQ(ev[0].num("loop"), 1);
    EXPECT_EQ(ev[1].num("id"), id);
    EXPECT_EQ(ev[1].num("loop"), 0);
    EXPECT_EQ(ev[2].num("id"), id);
    // 0.3 has no exact float form, so this compares with float tolerance; 1.0 below is exact and
    // can be compared directly.
    EXPECT_FLOAT_EQ(ev[5].num("value"), 0.3f);
    // The trace carries the volume after clamping: 5.0 was asked for and 1.0 is reported.
    EXPECT_EQ(ev[6].num("value"), 1.0);

    const auto& r = a->records();
    ASSERT_EQ(r.size(), names.size());
    EXPECT_EQ(r[0].kind, AudioRecord::MusicPlay);
    EXPECT_EQ(r[2].kind, AudioRecord::EffectStop);
    EXPECT_EQ(r[3].id, 0u);
    EXPECT_EQ(r[4].kind, AudioRecord::EffectsStopAll);
    EXPECT_EQ(r[6].value, 1.0f);
    EXPECT_EQ(r[7].kind, AudioRecord::MusicStop);
}

// Found by fuzzing the sound loaders: a WAV header of a few bytes claiming a
// data chunk of 4 GB made the decoder ask for all of it. Such a file, one
// whose format has no channels, and a file of no sound format of ours are
// refused before decoding, in one line.
TEST_F(AudioFiles, SoundsClaimingMoreThanTheirFileAreRefusedUnread) {
    auto dev = mixer();
    ASSERT_NE(dev, nullptr);
    // A header like writeWav's, then a data chunk claiming 0xff000000 bytes
    // with six bytes behind it.
    writeWav(dir_ + "/bomb.wav", 0);
    std::ifstream in(dir_ + "/bomb.wav", std::ios::binary);
    std::string bomb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Confirms the bare header length before bytes are replaced by fixed offsets.
    ASSERT_EQ(bomb.size(), 44u);
    // The explicit length is needed because the text begins with zero bytes, which would otherwise
    // end it at once. Read as little-endian, 00 00 00 ff is 0xff000000, or 4278190080, the number
    // expected in the log line.
    bomb.replace(40, 4, std::string("\x00\x00\x00\xff", 4));
    bomb += std::string("\x01\x02\x03\x04\x05\x06", 6);
    std::ofstream(dir_ + "/bomb.wav", std::ios::binary) << bomb;
    // The literal is split after \x10 because the A that follows is a hex digit and would be read
    // as part of the escape.
    std::ofstream(dir_ + "/aiff.mp3", std::ios::binary) << std::string("FORM\x00\x00\x00\x10" "AIFFCOMM", 16);
    // Found the same way: no channels made the music decoder divide by zero.
    std::string mute = bomb.substr(0, 40) + std::string("\x06\x00\x00\x00", 4) + bomb.substr(44);
    // Clears the low byte of the channel count; the high byte is already 0, so the field reads 0.
    mute[22] = 0;
    std::ofstream(dir_ + "/no channels.wav", std::ios::binary) << mute;
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c : {Case{"bomb.wav", "claims 4278190080 bytes"}, Case{"aiff.mp3", "neither an MP3 nor a WAV"},
                          Case{"no channels.wav", "0 channels"}}) {
        SCOPED_TRACE(c.file);
        // Three refusals follow but only two lines: the second effect request for the same file,
        // under another id, stays quiet, while music reports separately.
        logs.clear();
        EXPECT_FALSE(dev->playEffect(7, dir_ + "/" + c.file, false));
        EXPECT_FALSE(dev->playEffect(8, dir_ + "/" + c.file, true));
        EXPECT_FALSE(dev->playMusic(dir_ + "/" + c.file, true));
        ASSERT_EQ(logs.size(), 2u) << "once as an effect, once as music";
        for (const std::string& line : logs) {
            EXPECT_NE(line.find(c.file), std::string::npos) << line;
            EXPECT_NE(line.find(c.says), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(dev->playEffect(9, dir_ + "/blip.wav", false)) << "a sound WAV still plays";
}

TEST_F(AudioFiles, MixerDecodesAndPlaysEffectsAndMusic) {
    auto dev = mixer();
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(dev->playEffect(1, dir_ + "/click.wav", false));
    EXPECT_TRUE(dev->isEffectPlaying(1));
    EXPECT_FALSE(dev->isEffectPlaying(2));
    dev->stopEffect(1);
    EXPECT_FALSE(dev->isEffectPlaying(1));

    logs.clear();
    EXPECT_FALSE(dev->playEffect(3, dir_ + "/broken.mp3", false));
    EXPECT_FALSE(dev->playMusic(dir_ + "/broken.mp3", false));
    EXPECT_EQ(logs.size(), 2u);

    // The skip leaves the test here, so the checks that need no MP3 come first and run in any
    // case.
    if (!haveMp3_) GTEST_SKIP() << "no MP3 encoder to make a test clip";
    const std::string mp3 = dir_ + "/Exp6_cut it with  the cutter.mp3";
    EXPECT_TRUE(dev->playEffect(4, mp3, true));
    EXPECT_TRUE(dev->isEffectPlaying(4));
    EXPECT_TRUE(dev->playMusic(mp3, false));
    EXPECT_EQ(mix().PlayingMusic(), 1);
    dev->setMusicVolume(0.5f);
    // Passing -1 asks for the volume without changing it. SDL_mixer counts from 0 to 128, so 0.5
    // becomes 64.
    EXPECT_EQ(mix().VolumeMusic(-1), 64);
    dev->stopMusic();
    EXPECT_EQ(mix().PlayingMusic(), 0);
}

TEST_F(AudioFiles, MixerForgetsFinishedEffectsAndAppliesVolumeAndPause) {
    auto dev = mixer();
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->playEffect(10, dir_ + "/blip.wav", false));
    ASSERT_TRUE(dev->playEffect(11, dir_ + "/click.wav", true));
    // The short one ends by itself; its id must not reach the channel's next effect.
    EXPECT_TRUE(waitFor([&] { return !dev->isEffectPlaying(10); }, 3.0));
    EXPECT_TRUE(dev->isEffectPlaying(11));

    dev->setEffectsVolume(0.25f);
    // With effect 10 finished, the looping effect 11 is the only one playing, so the scan finds
    // its channel. AllocateChannels(-1) only reports the number of channels.
    int channel = -1;
    for (int c = 0; c < mix().AllocateChannels(-1); ++c)
        if (mix().Playing(c)) channel = c;
    ASSERT_GE(channel, 0);
    // 0.25 of 128 is 32. The effect started before the volume was set, so the device must update
    // running channels and not just later ones.
    EXPECT_EQ(mix().Volume(channel, -1), 32) << "volume reaches effects already playing";

    dev->pauseAll();
    EXPECT_EQ(mix().Paused(channel), 1);
    // No music was started here; the mixer still reports music as paused.
    EXPECT_EQ(mix().PausedMusic(), 1);
    dev->resumeAll();
    EXPECT_EQ(mix().Paused(channel), 0);
    dev->stopAllEffects();
    EXPECT_FALSE(dev->isEffectPlaying(11));
}

TEST_F(AudioFiles, WhenEveryChannelIsBusyTheOldestEffectGivesWay) {
    auto dev = mixer();
    ASSERT_NE(dev, nullptr);
    const int channels = mix().AllocateChannels(-1);
    // At least two channels are needed, because the end of the test expects a second effect, id
    // 101, to be replaced as well.
    ASSERT_GT(channels, 1);
    // The effects loop so that none can finish and free a channel. With 8 channels, ids 100 to 107
    // would fill them, 500 would replace 100, and 501 would then replace 101.
    for (int i = 0; i < channels; ++i) ASSERT_TRUE(dev->playEffect(100 + i, dir_ + "/click.wav", true));
    ASSERT_TRUE(dev->playEffect(500, dir_ + "/click.wav", true));
    EXPECT_FALSE(dev->isEffectPlaying(100)) << "oldest effect was not replaced";
    EXPECT_TRUE(dev->isEffectPlaying(500));
    for (int i = 1; i < channels; ++i) EXPECT_TRUE(dev->isEffectPlaying(100 + i)) << i;
    // Stopping the replaced id leaves the newcomer on its channel alone.
    dev->stopEffect(100);
    EXPECT_TRUE(dev->isEffectPlaying(500));
    ASSERT_TRUE(dev->playEffect(501, dir_ + "/click.wav", true));
    EXPECT_FALSE(dev->isEffectPlaying(101));
}

TEST_F(AudioFiles, EngineOnTheMixerStopsOnlyWhatItStarted) {
    auto dev = mixer();
    ASSERT_NE(dev, nullptr);
    AudioEngine* a = AudioEngine::get();
    // Ownership moves to the engine and dev is empty from here on, so the checks below go through
    // a->device().
    a->setDevice(std::move(dev));
    unsigned loop = a->playEffect("click.wav", true);
    unsigned missing = a->playEffect("absent.mp3");
    ASSERT_TRUE(a->device()->isEffectPlaying(loop));
    // The id of a sound that never started, id 0 and an id not handed out must each leave the
    // running loop alone.
    a->stopEffect(missing);
    a->stopEffect(0);
    a->stopEffect(loop + 1000);
    EXPECT_TRUE(a->device()->isEffectPlaying(loop));
    a->stopEffect(loop);
    EXPECT_FALSE(a->device()->isEffectPlaying(loop));
}

TEST_F(AudioFiles, MixerFallsBackToTheDummyDriverWithoutASoundDevice) {
    const char* before = getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-sound-device", 1);
    logs.clear();
    auto dev = eng::makeMixerAudioDevice();
    // Restored before the first ASSERT, so that a failure cannot leave the made-up driver name
    // behind for later tests.
    before ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("no sound device"), std::string::npos) << logs[0];
    // It still decodes and mixes, only into nothing.
    EXPECT_TRUE(dev->playEffect(1, dir_ + "/click.wav", false));
    EXPECT_TRUE(dev->isEffectPlaying(1));
}

// Without the mixer library (opened with the sound device) the game runs
// silent after one line, however often a device is asked for; a library
// that lacks what the game calls counts as missing.
TEST_F(AudioFiles, AMissingMixerLibraryIsOneLineAndSilence) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    struct Case {
        const char* file;
        const char* says;
    };
    const Case cases[] = {{"libSDL2_mixer-missing.so.0", "libSDL2_mixer-missing.so.0"},
                          {"libSDL2-2.0.so.0", "it has no Mix_Init"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        logs.clear();
        eng::setMixerLibraryFile(c.file);
        EXPECT_EQ(eng::makeMixerAudioDevice(), nullptr);
        // The second request must fail as quietly as the first was loud: one line is expected for
        // both. Each library name in the loop gets its own line, so naming another library allows
        // a new report.
        EXPECT_EQ(eng::makeMixerAudioDevice(), nullptr);
        eng::setMixerLibraryFile("");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("cannot open the sound library"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.says), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find("silent"), std::string::npos) << logs[0];
    }
    auto dev = eng::makeMixerAudioDevice();
    ASSERT_NE(dev, nullptr) << "the real one opens again";
    EXPECT_TRUE(dev->playEffect(1, dir_ + "/click.wav", false));
}

namespace {

// Writes down what reaches it, one word a call.
class Ledger : public eng::AudioDevice {
public:
    explicit Ledger(std::vector<std::string>& said) : said_(said) {}
    bool playMusic(const std::string& path, bool) override { return note("music " + path); }
    void stopMusic() override { note("stop music"); }
    void setMusicVolume(float v) override { note("music volume " + std::to_string(v)); }
    bool playEffect(unsigned id, const std::string&, bool) override { return note("effect " + std::to_string(id)); }
    void stopEffect(unsigned id) override { note("stop effect " + std::to_string(id)); }
    void stopAllEffects() override { note("stop effects"); }
    void setEffectsVolume(float v) override { note("effects volume " + std::to_string(v)); }
    void pauseAll() override { note("pause"); }
    void resumeAll() override { note("resume"); }
    // A fixed answer that is not written down: true for 7 alone, which lets a test tell whether
    // the question reached this device or was answered before it.
    bool isEffectPlaying(unsigned id) const override { return id == 7; }

private:
    // Returning true lets the play methods report success and record the call in one expression.
    bool note(const std::string& s) {
        said_.push_back(s);
        return true;
    }
    std::vector<std::string>& said_;
};

}  // namespace

// The window's sound device waits for the first frame or the first sound,
// whichever comes first; what was set meanwhile reaches it before anything
// plays, and it is opened once.
TEST(DeferredSound, OpensOnceByTheFirstSoundOrOpenAndKeepsWhatWasSetBefore) {
    struct Case {
        const char* name;
        std::function<void(eng::DeferredAudioDevice&)> trigger;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"first effect", [](eng::DeferredAudioDevice& d) { d.playEffect(3, "a.mp3", false); },
         {"music volume 0.300000", "effects volume 0.000000", "pause", "effect 3"}},
        {"first music", [](eng::DeferredAudioDevice& d) { d.playMusic("m.mp3", true); },
         {"music volume 0.300000", "effects volume 0.000000", "pause", "music m.mp3"}},
        {"the host after the first frame", [](eng::DeferredAudioDevice& d) { d.open(); },
         {"music volume 0.300000", "effects volume 0.000000", "pause"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the deferred device so that it is destroyed after it, since the ledger
        // writes into this list.
        std::vector<std::string> said;
        int opened = 0;
        eng::DeferredAudioDevice d([&] {
            ++opened;
            return std::make_unique<Ledger>(said);
        });
        d.setMusicVolume(0.3f);
        d.setEffectsVolume(0);
        d.pauseAll();
        // The three stop calls have nothing to stop yet and are not replayed on opening: none of
        // them appears in the expected lists.
        d.stopMusic();
        d.stopEffect(7);
        d.stopAllEffects();
        EXPECT_FALSE(d.isEffectPlaying(7)) << "nothing sounds before it opens";
        EXPECT_EQ(opened, 0);
        EXPECT_FALSE(d.isOpen());
        c.trigger(d);
        // Compared before the next effect is played, which would add a further entry to the list.
        EXPECT_EQ(said, c.said);
        d.open();
        d.playEffect(4, "b.mp3", false);
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(d.isEffectPlaying(7)) << "asks the open device";
    }
}

// No device behind it (the opener said why): silent, and not asked again.
TEST(DeferredSound, ADeviceThatCannotOpenLeavesItSilent) {
    int opened = 0;
    // The return type is spelled out because a bare nullptr would otherwise be deduced as
    // std::nullptr_t, which hides the device type.
    eng::DeferredAudioDevice d([&]() -> std::unique_ptr<eng::AudioDevice> {
        ++opened;
        return nullptr;
    });
    // Playing reports success although nothing sounds, so a caller does not see a silent machine
    // as a failed request.
    EXPECT_TRUE(d.playEffect(1, "a.mp3", false));
    EXPECT_TRUE(d.playMusic("m.mp3", false));
    d.open();
    // Open here means that opening was tried, not that a device exists. That is what keeps the
    // opener at one call across an effect, a music track and an explicit open.
    EXPECT_TRUE(d.isOpen());
    EXPECT_FALSE(d.isEffectPlaying(1));
    EXPECT_EQ(opened, 1);
}

// Five panels landing in one frame asked for five copies of one clip, which
// summed to a bang far past full scale: a clip starts once a frame. Every
// call is still written down, and each later start in the frame answers
// with the first one's id.
TEST_F(AudioFiles, AClipStartsOnceAFrame) {
    std::vector<std::string> said;
    AudioEngine* a = AudioEngine::get();
    a->setDevice(std::make_unique<Ledger>(said));
    std::vector<eng::TraceEvent> ev;
    int sink = eng::addTraceSink([&](const eng::TraceEvent& e) {
        if (e.event == "effect-play") ev.push_back(e);
    });
    eng::HeadlessRuntime rt;
    rt.step();
    said.clear();  // the volumes set with the device

    const unsigned first = a->playEffect("click.wav");
    EXPECT_EQ(a->playEffect("click.wav"), first);
    EXPECT_EQ(a->playEffect("click.wav"), first);
    const unsigned looping = a->playEffect("click.wav", true);  // not the same sound
    const unsigned other = a->playEffect("blip.wav");
    EXPECT_NE(looping, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(said, (std::vector<std::string>{"effect " + std::to_string(first), "effect " + std::to_string(looping),
                                              "effect " + std::to_string(other)}));
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[1].num("id"), first);
    EXPECT_TRUE(ev[1].find("repeat"));
    EXPECT_FALSE(ev[0].find("repeat"));
    EXPECT_EQ(a->playedEffects().size(), 5u);

    // Stopped, it may start again in the same frame; so after stopping all.
    a->stopEffect(first);
    const unsigned again = a->playEffect("click.wav");
    EXPECT_NE(again, first);
    a->stopAllEffects();
    EXPECT_NE(a->playEffect("blip.wav"), other);

    // The next frame starts it anew.
    rt.step();
    EXPECT_NE(a->playEffect("click.wav"), again);
    eng::removeTraceSink(sink);
}

// The limiter: what is quiet passes untouched; any sum, however loud,
// leaves under the ceiling with the gain the same on both channels; after
// a bang the gain comes back within a fraction of a second.
TEST(SoftLimiter, PassesQuietSoundAndKeepsLoudSumsUnderTheCeiling) {
    eng::SoftLimiter limiter(44100);
    std::vector<float> quiet(2 * 4410);
    for (size_t i = 0; i < quiet.size(); ++i) quiet[i] = 0.55f * std::sin(0.05f * float(i / 2));
    std::vector<float> out = quiet;
    limiter.process(out.data(), out.size() / 2, 2);
    EXPECT_EQ(out, quiet);

    for (float level : {0.7f, 1.0f, 3.2f, 40.0f}) {
        SCOPED_TRACE(level);
        std::vector<float> loud(2 * 4410);
        for (size_t i = 0; i < loud.size(); i += 2) {
            loud[i] = level * std::sin(0.05f * float(i / 2));
            loud[i + 1] = 0.5f * loud[i];
        }
        limiter.process(loud.data(), loud.size() / 2, 2);
        float peak = 0;
        for (size_t i = 0; i < loud.size(); i += 2) {
            peak = std::max(peak, std::fabs(loud[i]));
            EXPECT_NEAR(loud[i + 1], 0.5f * loud[i], 1e-5f) << "both channels, the same gain";
        }
        EXPECT_LE(peak, eng::SoftLimiter::kCeiling);
        EXPECT_GT(peak, level > 1 ? 0.8f : 0.6f) << "bent down, not silenced";
    }
    // A second after the last bang, 32 dB over full scale, the quiet sound
    // is back to itself.
    std::vector<float> rest(2 * 44100, 0.0f);
    limiter.process(rest.data(), rest.size() / 2, 2);
    out = quiet;
    limiter.process(out.data(), out.size() / 2, 2);
    EXPECT_EQ(out, quiet);

    // A broken sample is silence, and does not hold the gain down.
    float broken[4] = {NAN, INFINITY, 0.3f, -0.3f};
    limiter.process(broken, 2, 2);
    EXPECT_EQ(broken[0], 0.0f);
    EXPECT_EQ(broken[1], 0.0f);
    EXPECT_FLOAT_EQ(broken[2], 0.3f);
}

namespace {

// A stereo clip of `frames` frames, every sample `value`.
std::vector<float> flatClip(size_t frames, float value) { return std::vector<float>(frames * 2, value); }
eng::DecodedClip clipOf(const std::vector<float>& x) { return {x.data(), x.size() / 2}; }

std::vector<int16_t> samplesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 44) return {};
    std::vector<int16_t> s((b.size() - 44) / 2);
    std::memcpy(s.data(), b.data() + 44, s.size() * 2);
    return s;
}

}  // namespace

// The mix file follows the clock: a clip starts at the sample of its time,
// at the device's volume step; stops, loops, the pause and the sixteen
// channels are as on the device.
TEST_F(AudioFiles, MixFileMixesEachClipAtItsTime) {
    const std::string path = dir_ + "/mix.wav";
    const std::vector<float> a = flatClip(441, 0.25f), b = flatClip(100, 0.125f);
    {
        eng::MixFile mix(path);
        ASSERT_TRUE(mix.ok());
        mix.startEffect(0.01, 1, clipOf(a), false);  // frames 441..881
        mix.startEffect(0.015, 2, clipOf(b), true);  // from frame 662, looping
        mix.stopEffect(0.03, 2);                     // frame 1323
        mix.setEffectsVolume(0.03, 0.5f);
        mix.startEffect(0.04, 3, clipOf(a), false);  // frame 1764, at half
        mix.setPaused(0.045, true);                  // frame 1985: silence, the clip holds its place
        mix.setPaused(0.05, false);                  // frame 2205: goes on
        EXPECT_TRUE(mix.finish(0.1));
        EXPECT_FALSE(mix.finish(0.2)) << "once";
    }
    std::ifstream in(path, std::ios::binary);
    char head[44];
    ASSERT_TRUE(in.read(head, 44));
    EXPECT_EQ(std::string(head, 4), "RIFF");
    uint32_t bytes;
    std::memcpy(&bytes, head + 40, 4);
    EXPECT_EQ(bytes, 4410u * 4);
    const std::vector<int16_t> s = samplesOf(path);
    ASSERT_EQ(s.size(), 4410u * 2);
    auto at = [&](size_t frame) { return s[frame * 2]; };
    const int16_t quarter = 8192, eighth = 4096;  // 0.25 and 0.125 of 32767, rounded
    EXPECT_EQ(at(440), 0);
    EXPECT_NEAR(at(441), quarter, 1);
    EXPECT_NEAR(at(700), quarter + eighth, 1);
    EXPECT_NEAR(at(900), eighth, 1) << "the first clip is over, the second loops";
    EXPECT_EQ(at(1323), 0) << "stopped";
    EXPECT_NEAR(at(1764), quarter / 2, 1) << "at the new volume";
    EXPECT_EQ(at(2000), 0) << "paused";
    EXPECT_NEAR(at(2205), quarter / 2, 1);
    EXPECT_NEAR(at(2205 + 219), quarter / 2, 1) << "the rest of the clip after the pause";
    EXPECT_EQ(at(2205 + 221), 0);

    // A seventeenth effect pushes out the oldest.
    {
        eng::MixFile mix(path);
        const std::vector<float> tiny = flatClip(44100, 0.01f);
        for (unsigned id = 1; id <= 17; ++id) mix.startEffect(0, id, clipOf(tiny), true);
        EXPECT_FALSE(mix.isEffectPlaying(0, 1));
        EXPECT_TRUE(mix.isEffectPlaying(0, 2));
        EXPECT_TRUE(mix.isEffectPlaying(0, 17));
        mix.finish(0.01);
    }
    EXPECT_NEAR(samplesOf(path)[0], 16 * 328, 16) << "sixteen sound";

    logs.clear();
    eng::MixFile nowhere(dir_ + "/no/such/folder/mix.wav");
    EXPECT_FALSE(nowhere.ok());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("audio-out: cannot write"), std::string::npos) << logs[0];
}

// The device behind --audio-out: the clips decoded as the sound device
// decodes them; a file that cannot be decoded is refused as it is there.
TEST_F(AudioFiles, MixFileDeviceDecodesTheClips) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string path = dir_ + "/device.wav";
    double now = 0;
    auto dev = eng::makeMixFileAudioDevice(path, [&now] { return now; });
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(dev->playEffect(1, dir_ + "/blip.wav", false));
    EXPECT_FALSE(dev->playEffect(2, dir_ + "/broken.mp3", false));
    EXPECT_TRUE(dev->isEffectPlaying(1));
    now = 0.5;
    EXPECT_FALSE(dev->isEffectPlaying(1)) << "the 50 ms blip is over";
    dev.reset();
    const std::vector<int16_t> s = samplesOf(path);
    ASSERT_EQ(s.size(), 22050u * 2);
    int16_t peak = 0;
    for (size_t i = 0; i < 2205 * 2; ++i) peak = std::max<int16_t>(peak, s[i]);
    EXPECT_NEAR(peak, 8000, 200) << "the blip, at 44.1 kHz stereo";
    EXPECT_EQ(*std::max_element(s.begin() + 2300 * 2, s.end()), 0);
}
