// Message boxes on the desktop: the call comes back at once, the box is shown
// by a process of its own (its own main thread), with the title and text.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <signal.h>

#include "engine/Log.h"

#include "host/DesktopBridge.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(DesktopBridge, AMessageBoxIsItsOwnProcessAndTheGameGoesOn) {
    bbtest::TempFolder folder("boxes");
    const fs::path go = folder / "go", shown = folder / "shown";
    // The stand-in box waits for the test to go on before it answers: if the
    // call waited for the box, it would answer "timeout" 10 s later instead.
    const std::string script = "for i in $(seq 200); do [ -e '" + go.string() + "' ] && break; sleep 0.05; done; "
                               "[ -e '" + go.string() + "' ] || { echo timeout > '" + shown.string() + "'; exit; }; "
                               "printf '%s|%s' \"$1\" \"$2\" > '" + shown.string() + "'";
    {
        host::DesktopBridge bridge(true, {"/bin/sh", "-c", script, "box"});
        bridge.showMessageBox("Bright Beaker", "AdColony ad Available");
        std::ofstream(go.string()) << "";
        for (int i = 0; i < 200 && bbtest::readWholeFile(shown).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(bbtest::readWholeFile(shown), "Bright Beaker|AdColony ad Available");
}

TEST(DesktopBridge, WithoutAWindowNoBoxIsShown) {
    bbtest::TempFolder folder("noboxes");
    const fs::path shown = folder / "shown";
    {
        host::DesktopBridge bridge(false, {"/bin/sh", "-c", "echo shown > '" + shown.string() + "'", "box"});
        bridge.showMessageBox("Bright Beaker", "AdColony Video Compelte");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(shown));
}

}  // namespace

// Fifty ad messages at once show one box, not fifty; the rest are dropped
// with a log line each; once it is closed the next one shows; and a box still
// open when the game goes is closed with it.
TEST(DesktopBridge, OneBoxAtATimeAndNoneOutlivesTheGame) {
    bbtest::TempFolder folder("flood");
    const fs::path pids = folder / "pids";
    std::vector<std::string> logs;
    eng::setLogCapture([&](const std::string& line) { logs.push_back(line); });
    auto started = [&] {
        std::vector<pid_t> out;
        std::istringstream in(bbtest::readWholeFile(pids));
        for (pid_t p; in >> p;) out.push_back(p);
        return out;
    };
    {
        // A box that stays until it is closed (or killed).
        host::DesktopBridge bridge(true, {"/bin/sh", "-c", "echo $$ >> '" + pids.string() + "'; exec sleep 30", "box"});
        for (int i = 0; i < 50; ++i) bridge.showMessageBox("AdColony ad Available", "AdColony ad Available");
        for (int i = 0; i < 100 && started().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(started().size(), 1u);
        int dropped = 0;
        for (const std::string& l : logs) dropped += l.find("is dropped") != std::string::npos;
        EXPECT_EQ(dropped, 49);
        // Closed by the user: the next message shows a box again.
        kill(started()[0], SIGTERM);
        for (int i = 0; i < 100 && kill(started()[0], 0) == 0; ++i) {
            bridge.showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (int i = 0; i < 100 && started().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(started().size(), 2u);
    }
    eng::setLogCapture(nullptr);
    for (pid_t p : started()) EXPECT_NE(kill(p, 0), 0) << "box " << p << " outlived the game";
}
