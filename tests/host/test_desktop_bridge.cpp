// Message boxes on the desktop: the call comes back at once, the box is shown
// by a process of its own (its own main thread), with the title and text.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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
