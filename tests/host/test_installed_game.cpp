// The game as a user gets it: installed into a prefix, moved, started with
// the build tree out of sight; the desktop entry; the Debian package.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

#ifndef BB_CMAKE_COMMAND
#error "BB_CMAKE_COMMAND must name cmake"
#endif

namespace fs = std::filesystem;
using bbtest::ProgramResult;

namespace {

// The shell does the lookup and its output is thrown away, so only the exit status counts: 0 means
// found. The name is pasted into the command line unquoted, so pass plain command names only.
bool haveCommand(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

ProgramResult runIn(const bbtest::TempFolder& dir, std::vector<std::string> argv) {
    return bbtest::runProgram(std::move(argv), dir.path());
}

// A plain substring match, not a pattern. A line is kept once however often the part occurs in it,
// a last line without a newline still counts, and empty text gives an empty list.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

// "WxH" from a PNG's header, or "" when it is not one.
std::string pngSize(const fs::path& p) {
    const std::string b = bbtest::readWholeFile(p);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return "";
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
               (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
    };
    return std::to_string(be32(16)) + "x" + std::to_string(be32(20));
}

std::string sha256(const bbtest::TempFolder& dir, const fs::path& file) {
    ProgramResult r = bbtest::runProgram({"sha256sum", file.string()}, dir.path());
    return r.code == 0 ? r.out.substr(0, 64) : "(sha256sum failed: " + r.err + ")";
}

// Runs argv in a private mount namespace where the given folders are empty,
// as if the build tree and the system's fonts were gone. False when this
// system allows no such namespace.
bool canHide() { return std::system("unshare -rm true >/dev/null 2>&1") == 0; }

// Only builds the command line; the caller runs it. The folders travel as shell parameters, so
// spaces in a path need no escaping. For two folders the script mounts over "$1" and "$2", does
// "shift 2", and "$@" is then exactly argv. Keep to nine folders at most: the shell reads $10 as
// $1 followed by a 0.
std::vector<std::string> hiding(const std::vector<std::string>& folders, const std::vector<std::string>& argv) {
    std::string mounts;
    // Exit code 97 marks a failed mount, so the caller can tell it from a failure of the program
    // itself.
    for (size_t i = 0; i < folders.size(); ++i)
        mounts += "mount -t tmpfs none \"$" + std::to_string(i + 1) + "\" || exit 97; ";
    // The last "sh" fills $0, which makes the first folder $1. Because of exec the program
    // replaces the shell, and its exit code is the one the caller sees.
    std::vector<std::string> out = {"unshare", "-rm", "sh", "-c",
                                    mounts + "shift " + std::to_string(folders.size()) + "; exec \"$@\"", "sh"};
    out.insert(out.end(), folders.begin(), folders.end());
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

}  // namespace

TEST(InstalledGame, RunsFromAMovedPrefixWithTheBuildTreeGone) {
    bbtest::TempFolder tmp("install");
    ProgramResult inst = runIn(tmp, {BB_CMAKE_COMMAND, "--install", BB_BINARY_DIR, "--prefix", (tmp / "a").string()});
    ASSERT_EQ(inst.code, 0) << inst.out << inst.err;
    fs::rename(tmp / "a", tmp / "moved");
    const fs::path prefix = tmp / "moved";
    for (const char* file : {"bin/brightbeaker", "share/bright-beaker-playroom/assets/MANIFEST.tsv",
                             "share/bright-beaker-playroom/assets/fonts/LiberationSans-Regular.ttf",
                             "share/bright-beaker-playroom/assets/fonts/Caladea-Regular.ttf",
                             "share/applications/com.lumidex.brightbeakerplayroom.desktop",
                             "share/icons/hicolor/scalable/apps/com.lumidex.brightbeakerplayroom.svg",
                             "share/man/man6/brightbeaker.6.gz", "share/doc/bright-beaker-playroom/copyright",
                             "share/doc/bright-beaker-playroom/changelog.gz",
                             "share/metainfo/com.lumidex.brightbeakerplayroom.metainfo.xml"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // Icons at freedesktop's usual sizes, each really that size.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string n = std::to_string(size);
        const fs::path icon = prefix / ("share/icons/hicolor/" + n + "x" + n + "/apps/com.lumidex.brightbeakerplayroom.png");
        EXPECT_EQ(pngSize(icon), n + "x" + n) << icon;
    }
    // What only the Debian package needs stays out of a user's prefix; the
    // program is stripped (the build's own keeps its debug information).
    EXPECT_FALSE(fs::exists(prefix / "share/lintian")) << "lintian overrides in a user prefix";
    ProgramResult sections = runIn(tmp, {"readelf", "-S", "-W", (prefix / "bin/brightbeaker").string()});
    ASSERT_EQ(sections.code, 0) << sections.err;
    for (const char* section : {".symtab", ".debug_info", ".comment"})
        EXPECT_EQ(sections.out.find(section), std::string::npos) << section << " in the installed program";

    // Nothing points it at a folder: it must find its own. The main screen
    // draws text at once, so its fonts are needed too.
    std::vector<std::string> game = {"env", "-u", "BB_ASSETS", (prefix / "bin/brightbeaker").string(), "--headless",
                                     "--seconds", "3", "--screenshot", "2.5:" + (tmp / "main.png").string(), "--trace",
                                     (tmp / "t.jsonl").string(), "--settings", (tmp / "s.plist").string()};
    const bool hide = canHide();
    if (hide) {
        std::vector<std::string> gone = {BB_TEST_ASSET_DIR, BB_BINARY_DIR, BB_SOURCE_DIR};
        if (fs::is_directory("/usr/share/fonts")) gone.push_back("/usr/share/fonts");
        game = hiding(gone, game);
    } else {
        std::cout << "[ NOTE ] no private mount namespace here: the build tree and fonts stay visible\n";
    }
    ProgramResult r = runIn(tmp, game);
    ASSERT_NE(r.code, 97) << "could not hide the build tree: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string trace = bbtest::readWholeFile(tmp / "t.jsonl");
    EXPECT_EQ(linesWith(trace, "\"event\":\"scene\",\"name\":\"MainScreen\"").size(), 1u) << trace;
    EXPECT_EQ(linesWith(trace, "Cannot").size(), 0u) << "a picture or font was not found:\n" << trace;
    EXPECT_EQ(linesWith(trace, "\"missing\":true").size(), 0u) << "a sound was not found:\n" << trace;
    // Pictures, not the black screen of a program without its files.
    SDL_Surface* shot = IMG_Load((tmp / "main.png").c_str());
    ASSERT_TRUE(shot) << r.err;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    long long lit = 0;
    const auto* px = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h; y += 8)
        for (int x = 0; x < rgba->w; x += 8) {
            const Uint8* p = px + y * rgba->pitch + x * 4;
            lit += (p[0] + p[1] + p[2]) > 60;
        }
    const long long samples = static_cast<long long>((rgba->h + 7) / 8) * ((rgba->w + 7) / 8);
    SDL_FreeSurface(rgba);
    EXPECT_GT(lit, samples / 2) << "the main screen is mostly dark";

    // Without its installed folder it says which one it missed, and stops.
    fs::remove_all(prefix / "share/bright-beaker-playroom/assets");
    ProgramResult lost = runIn(tmp, {"env", "-u", "BB_ASSETS", (prefix / "bin/brightbeaker").string(), "--headless"});
    EXPECT_EQ(lost.code, 2);
    EXPECT_NE(lost.err.find("installed asset folder: no such folder '" +
                            (prefix / "share/bright-beaker-playroom/assets").string() + "'"),
              std::string::npos)
        << lost.err;
}

TEST(InstalledGame, DesktopEntryIsValid) {
    if (!haveCommand("desktop-file-validate")) GTEST_SKIP() << "no desktop-file-validate (scripts/setup installs it)";
    bbtest::TempFolder tmp("desktop");
    ProgramResult r = runIn(tmp, {"desktop-file-validate", BB_DESKTOP_ENTRY});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "") << "hints and warnings count too";
}

// The release build's package; a sanitizer build's program is not one to ship.
TEST(DebianPackage, BuildsWithItsDependenciesAndPassesLintian) {
#if BB_PACKAGE_TESTS
    if (!haveCommand("lintian")) GTEST_SKIP() << "no lintian (scripts/setup installs it)";
    bbtest::TempFolder tmp("package");
    // Two packages of the same tree, a second apart, are the same bytes.
    std::vector<fs::path> debs;
    for (const char* run : {"first", "second"}) {
        if (!debs.empty()) sleep(1);
        ProgramResult made = runIn(tmp, {"env", "-u", "SOURCE_DATE_EPOCH", BB_CPACK_COMMAND, "--config",
                                         BB_BINARY_DIR "/CPackConfig.cmake", "-B", (tmp / run).string()});
        ASSERT_EQ(made.code, 0) << made.out << made.err;
        fs::path deb;
        for (const auto& e : fs::directory_iterator(tmp / run))
            if (e.path().extension() == ".deb") deb = e.path();
        ASSERT_FALSE(deb.empty()) << made.out;
        debs.push_back(deb);
    }
    EXPECT_EQ(sha256(tmp, debs[0]), sha256(tmp, debs[1])) << "the same tree gave two different packages";
    const fs::path deb = debs[0];

    ProgramResult fields = runIn(tmp, {"dpkg-deb", "--field", deb.string(), "Package", "Version", "Depends", "Section"});
    ASSERT_EQ(fields.code, 0) << fields.err;
    EXPECT_NE(fields.out.find("Package: " BB_PACKAGE_NAME "\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Version: " BB_VERSION "\n"), std::string::npos) << fields.out;
    // From the linked libraries, with versions, not a hand-kept list; the
    // libraries opened at run time are named by hand.
    for (const char* lib : {"libsdl2-2.0-0 (>=", "libsdl2-mixer-2.0-0 (>=", "libsdl2-ttf-2.0-0 (>=", "libcurl4 (>=",
                            "libc6 (>="})
        EXPECT_NE(fields.out.find(lib), std::string::npos) << lib << " missing from\n" << fields.out;

    ProgramResult listing = runIn(tmp, {"dpkg-deb", "--contents", deb.string()});
    for (const char* file : {"./usr/bin/brightbeaker", "./usr/share/doc/" BB_PACKAGE_NAME "/copyright",
                             "./usr/share/doc/" BB_PACKAGE_NAME "/changelog.gz",
                             "./usr/share/man/man6/brightbeaker.6.gz",
                             "./usr/share/metainfo/com.lumidex.brightbeakerplayroom.metainfo.xml",
                             "./usr/share/icons/hicolor/48x48/apps/com.lumidex.brightbeakerplayroom.png",
                             "./usr/share/lintian/overrides/" BB_PACKAGE_NAME,
                             "./usr/share/bright-beaker-playroom/assets/fonts/Caladea-Regular.ttf"})
        EXPECT_NE(listing.out.find(file), std::string::npos) << file;

    // Informational tags too: the hardening ones, an unneeded section.
    ProgramResult lint = runIn(tmp, {"lintian", "-I", "--fail-on", "error,warning", deb.string()});
    EXPECT_EQ(lint.code, 0) << lint.out << lint.err;
    EXPECT_TRUE(linesWith(lint.out, "E: ").empty()) << lint.out;
    EXPECT_TRUE(linesWith(lint.out, "W: ").empty()) << lint.out;
    for (const char* tag : {"hardening-no-fortify-functions", "hardening-no-bindnow", "hardening-no-relro",
                            "hardening-no-pie", "binary-has-unneeded-section", "unstripped-binary-or-object"})
        EXPECT_TRUE(linesWith(lint.out, tag).empty()) << lint.out;
#else
    GTEST_SKIP() << "packages are made from the release build";
#endif
}

// Software centres read the metainfo: valid, with the release of this
// version and screenshots the program took of itself at build time.
TEST(InstalledGame, AppStreamMetainfoIsValidWithItsScreenshots) {
    if (!haveCommand("appstreamcli")) GTEST_SKIP() << "no appstreamcli (scripts/setup test installs appstream)";
    bbtest::TempFolder tmp("appstream");
    ProgramResult v = runIn(tmp, {"appstreamcli", "validate", "--no-net", "--pedantic", BB_METAINFO});
    EXPECT_EQ(v.code, 0) << v.out << v.err;
    EXPECT_NE(v.out.find("Validation was successful"), std::string::npos) << v.out;
    const std::string xml = bbtest::readWholeFile(BB_METAINFO);
    EXPECT_NE(xml.find("<release version=\"" BB_VERSION "\" date=\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<content_rating type=\"oars-1.1\""), std::string::npos);
    int shots = 0;
    for (size_t at = xml.find("<image"); at != std::string::npos; at = xml.find("<image", at + 1)) {
        const size_t end = xml.find("</image>", at), slash = xml.rfind('/', end);
        const fs::path png = fs::path(BB_BINARY_DIR "/packaging/screenshots") / xml.substr(slash + 1, end - slash - 1);
        EXPECT_EQ(pngSize(png), "1024x768") << png;
        ++shots;
    }
    EXPECT_GE(shots, 2) << xml;
}

// The manual page explains the controls, the files and the exit codes, not
// only the options.
TEST(InstalledGame, ManualPageHasTheControlsFilesAndExitCodes) {
    bbtest::TempFolder tmp("man");
    ProgramResult page = runIn(tmp, {"gzip", "-dc", BB_BINARY_DIR "/packaging/brightbeaker.6.gz"});
    if (page.code != 0) GTEST_SKIP() << "no manual page made (help2man missing)";
    for (const char* part : {".SH CONTROLS", ".SH FILES", ".SH \"EXIT STATUS\"", "F11", "Ctrl+Q", "Escape",
                             "window\\-state", "settings.plist", "\\-\\-host\\-keys"})
        EXPECT_NE(page.out.find(part), std::string::npos) << part;
    EXPECT_EQ(page.out.find("this text"), std::string::npos) << "an option explained as 'this text'";
}
