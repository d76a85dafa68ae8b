// What scripts/setup installs for each task, and what scripts/play does with
// it: run against stand-ins for apt, dpkg and the build, so nothing is
// installed and nothing is built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using bbtest::ProgramResult;

namespace {

// Opening the file for output truncates it, so a script already at `p` is replaced; the play test
// below relies on that to swap the copied setup for its own. The stream is a temporary that closes
// at the end of the statement, so the text is on disk before anything runs the script.
void writeScript(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\n" << text;
    // A file made by ofstream has no execute bit, and a PATH search passes over a file it cannot
    // execute, so without this the real apt-get or npm would be found instead.
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Splits at any whitespace, so a list may stand on one line or on many. Order and duplicates are
// lost, which lets a command line be compared without fixing the order of its packages.
std::set<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> out;
    for (std::string w; in >> w;) out.insert(w);
    return out;
}

// Asks the repository's own script, not a FakeMachine copy. A failed run marks the test as failed
// but still returns the words printed; ASSERT_EQ cannot be used in a function that returns a
// value.
std::set<std::string> listSet(const std::string& set) {
    bbtest::TempFolder tmp("setup-list");
    ProgramResult r = bbtest::runProgram({BB_SOURCE_DIR "/scripts/setup", "--list", set}, tmp.path());
    EXPECT_EQ(r.code, 0) << r.err;
    return words(r.out);
}

// A copy of the repository's scripts in a folder of their own, with apt,
// dpkg, npm and sudo replaced by scripts that write down how they were called.
class FakeMachine {
public:
    FakeMachine() : tmp_("setup") {
        fs::create_directories(tmp_ / "repo/scripts");
        for (const char* s : {"setup", "play"})
            fs::copy_file(fs::path(BB_SOURCE_DIR) / "scripts" / s, tmp_ / "repo/scripts" / s);
        // The run for the test set is expected to start npm in this folder. The lock file can be
        // an empty object because the npm below never reads it.
        fs::create_directories(tmp_ / "repo/tests/web");
        std::ofstream(tmp_ / "repo/tests/web/package-lock.json") << "{}\n";
        const std::string log = (tmp_ / "calls.log").string();
        // The empty loop leaves the last argument in `p`, taken as the package name. Spaces around
        // both sides make only whole names match: with "g++ lame " installed, "lame" is found and
        // "lam" is not.
        writeScript(tmp_ / "bin/dpkg-query",
                    "for p; do :; done\n"
                    "case \" $FAKE_INSTALLED \" in *\" $p \"*) printf 'install ok installed' ;; *) exit 1 ;; esac\n");
        // 3 MiB a package, so the sizes it prints can be checked.
        writeScript(tmp_ / "bin/apt-get",
                    "echo \"apt-get $*\" >>" + log + "\n"
                    "case \"$*\" in *--print-uris*)\n"
                    "  for p; do case \"$p\" in -*|install) ;; *) echo \"'file:/pool/$p.deb' $p.deb 3145728 MD5Sum:0\" ;; esac; done ;;\n"
                    "esac\n");
        // Only the last part of the working folder is logged, so `npm ci` run in tests/web leaves
        // "npm ci in web".
        writeScript(tmp_ / "bin/npm", "echo \"npm $* in $(basename \"$PWD\")\" >>" + log + "\n");
        writeScript(tmp_ / "bin/sudo", "exec \"$@\"\n");
    }
    ProgramResult run(std::vector<std::string> argv, const std::string& installed = "",
                      const fs::path& cwd = fs::path()) {
        std::vector<std::string> full = {"env", "-C", (cwd.empty() ? tmp_.path() : cwd).string(),
                                         "PATH=" + (tmp_ / "bin").string() + ":" + getenv("PATH"),
                                         "FAKE_INSTALLED=" + installed};
        // The command must follow the assignments: env runs the first word without a "=" as the
        // program and passes it the rest.
        full.insert(full.end(), argv.begin(), argv.end());
        return bbtest::runProgram(full, tmp_.path());
    }
    std::string calls() const { return bbtest::readWholeFile(tmp_ / "calls.log"); }
    fs::path operator/(const std::string& p) const { return tmp_ / p; }

private:
    bbtest::TempFolder tmp_;
};

// Gives the first matching line without its newline, or "" when there is none, which then fails
// the comparison with the expected words.
std::string lineWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) return line;
    return "";
}

}  // namespace

// Playing needs a compiler, the libraries and the asset tools; the page's
// compiler, the browser, the JDK and the test tools are for developers.
TEST(SetupSets, PlayingTakesOnlyWhatTheGameNeedsAndEachLaterSetAddsToIt) {
    const auto play = listSet("play"), web = listSet("web"), test = listSet("test");
    for (const char* p : {"cmake", "g++", "libsdl2-dev", "libsdl2-image-dev", "libsdl2-mixer-dev", "libsdl2-ttf-dev",
                          "libcurl4-openssl-dev", "libpugixml-dev", "librsvg2-bin", "espeak-ng", "lame", "python3",
                          "fonts-liberation", "fonts-crosextra-caladea"})
        EXPECT_TRUE(play.count(p)) << p << " missing from the play set";
    for (const char* p : {"emscripten", "chromium", "openjdk-17-jdk-headless", "clang", "lintian", "libgtest-dev",
                          "libgmock-dev", "libbenchmark-dev", "xvfb", "nodejs", "npm", "appstream"})
        EXPECT_FALSE(play.count(p)) << p << " is not needed to play";
    EXPECT_TRUE(web.count("emscripten"));
    EXPECT_FALSE(web.count("chromium")) << "the browser is for the page's tests";
    for (const char* p : {"chromium", "libgtest-dev", "libbenchmark-dev", "lintian", "appstream", "xvfb"})
        EXPECT_TRUE(test.count(p)) << p << " missing from the test set";
    // std::includes needs both ranges sorted the same way, which std::set provides. The two checks
    // together also put the play set inside the test set.
    EXPECT_TRUE(std::includes(web.begin(), web.end(), play.begin(), play.end()));
    EXPECT_TRUE(std::includes(test.begin(), test.end(), web.begin(), web.end()));

    FakeMachine m;
    ProgramResult bad = m.run({(m / "repo/scripts/setup").string(), "everything"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown set 'everything'"), std::string::npos) << bad.err;
}

TEST(SetupSets, InstallsWhatIsMissingWithASizeForEachGroupAndAptsOwnProgress) {
    FakeMachine m;
    const auto play = listSet("play");
    // One package is held back from each of two groups, so that each group has to print its own
    // line. The trailing space does no harm to the whole-name match.
    std::string allButTwo;
    for (const std::string& p : play)
        if (p != "lame" && p != "libpugixml-dev") allButTwo += p + " ";

    ProgramResult r = m.run({(m / "repo/scripts/setup").string(), "play"}, allButTwo);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string calls = m.calls();
    const std::string install = lineWith(calls, "install -y");
    // Compared as sets: the order is free, but one extra or missing package or option fails.
    EXPECT_EQ(words(install), words("apt-get install -y -q --no-install-recommends libpugixml-dev lame")) << calls;
    EXPECT_EQ(install.find("-qq"), std::string::npos) << "apt's progress is shown";
    EXPECT_NE(r.out.find("setup: libraries: libpugixml-dev (3 MiB to download)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("setup: picture and sound tools: lame (3 MiB to download)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("setup: installing 2 packages of the play set, 6 MiB to download"), std::string::npos)
        << r.out;
    EXPECT_EQ(calls.find("npm"), std::string::npos) << "playing needs nothing from npm:\n" << calls;

    // Everything there: no apt at all, and no words.
    std::string all;
    for (const std::string& p : listSet("test")) all += p + " ";
    // The log is only ever appended to, so the first run's calls must go before an empty log can
    // mean anything.
    fs::remove(m / "calls.log");
    ProgramResult quiet = m.run({(m / "repo/scripts/setup").string(), "play"}, all);
    EXPECT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(m.calls(), "");

    // The tests add the browser tests' npm package, in their folder.
    ProgramResult tests = m.run({(m / "repo/scripts/setup").string(), "test"}, all);
    EXPECT_EQ(tests.code, 0) << tests.err;
    EXPECT_NE(m.calls().find("npm ci"), std::string::npos) << m.calls();
    EXPECT_NE(m.calls().find(" in web"), std::string::npos) << m.calls();
}

// The game runs where scripts/play was started, so a relative screenshot
// path lands there and not in the repository.
TEST(PlayScript, SetsUpOnlyThePlaySetAndRunsTheGameWhereItWasStarted) {
    FakeMachine m;
    // Overwrites the copied setup with one that only logs its arguments.
    writeScript(m / "repo/scripts/setup", "echo \"setup $*\" >>" + (m / "calls.log").string() + "\n");
    // The build succeeds without doing anything, so the program written next is the one that play
    // starts.
    writeScript(m / "bin/cmake", "exit 0\n");
    writeScript(m / "repo/build/host/brightbeaker", "echo \"game in $PWD: $*\"\n");
    std::ofstream(m / "repo/build/CMakeCache.txt") << "\n";
    fs::create_directories(m / "repo/build/assets");
    fs::create_directories(m / "elsewhere");

    ProgramResult r =
        m.run({(m / "repo/scripts/play").string(), "--headless", "--screenshot", "1:a.png"}, "", m / "elsewhere");
    ASSERT_EQ(r.code, 0) << r.err;
    // env -C does not update PWD, so the shell works out its folder with links resolved;
    // canonical() does the same for the expected text. Comparing the whole output also shows that
    // play adds no lines of its own.
    EXPECT_EQ(r.out, "game in " + fs::canonical(m / "elsewhere").string() + ": --headless --screenshot 1:a.png\n");
    // The whole log is compared, so a second setup or a direct call to apt or npm would show up
    // here.
    EXPECT_EQ(m.calls(), "setup play\n");
}

// Without the test set's libraries the build still configures, and its
// play target is there.
TEST(PlayScript, TheBuildConfiguresWithoutTheTestAndPageTools) {
    bbtest::TempFolder tmp("play-configure");
    // These switches make an optional find_package act as if the package were absent, even on a
    // machine that has it. The build folder is a temporary one, so the source tree's own build is
    // left alone.
    ProgramResult r = bbtest::runProgram(
        {BB_CMAKE_COMMAND, "-S", BB_SOURCE_DIR, "-B", (tmp / "b").string(), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
         "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
         "-DCMAKE_DISABLE_FIND_PACKAGE_Java=ON"},
        tmp.path());
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("No GoogleTest: the tests are not built"), std::string::npos) << r.out;
    // The help target lists targets without building them. The "... name" form looked for is how
    // Makefile generators print that list.
    ProgramResult targets = bbtest::runProgram({BB_CMAKE_COMMAND, "--build", (tmp / "b").string(), "--target", "help"},
                                               tmp.path());
    EXPECT_NE(targets.out.find("... play"), std::string::npos) << targets.out;
}
