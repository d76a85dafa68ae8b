// Which asset folder the program takes, and the one line it gives when that
// folder is missing or empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "host/AssetFolder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using host::AssetFolder;
using Origin = AssetFolder::Origin;

// The rows go down in precedence: each drops the source that won before it, until only the
// program's own folder decides between Installed and Build.
TEST(AssetFolderChoice, OptionThenEnvironmentThenBesideTheProgram) {
    // The folder that holds the built program, which is how the Build rows stand for a run
    // straight from the build tree. The row with "/." added names the same folder in another
    // spelling and must be recognised too.
    const std::string buildProgram = fs::path(BB_HOST_BINARY).parent_path().string();
    struct Case {
        std::string option;
        const char* environment;
        std::string programDir;
        Origin origin;
        std::string path;  // "" : checked below
    };
    const Case cases[] = {
        {"/a", "/b", "/opt/bb/bin", Origin::Option, "/a"},
        {"", "/b", "/opt/bb/bin", Origin::Environment, "/b"},
        {"", "", "/opt/bb/bin", Origin::Installed, ""},  // an empty variable counts as unset
        {"", nullptr, "/opt/bb/bin", Origin::Installed, ""},
        {"", nullptr, buildProgram, Origin::Build, BB_TEST_ASSET_DIR},
        {"", nullptr, buildProgram + "/.", Origin::Build, BB_TEST_ASSET_DIR},
        {"", nullptr, "", Origin::Build, BB_TEST_ASSET_DIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " | " + (c.environment ? c.environment : "(unset)") + " | " + c.programDir);
        const AssetFolder f = host::chooseAssetFolder(c.option, c.environment, c.programDir);
        EXPECT_EQ(f.origin, c.origin);
        // The Installed rows leave the path empty because it depends on the install layout; the
        // checks after the loop cover it by its properties.
        if (!c.path.empty()) EXPECT_EQ(f.path, c.path);
    }
    // An installed program looks inside its own prefix, wherever it was moved.
    const std::string installed = host::chooseAssetFolder("", nullptr, "/opt/bb/bin").path;
    // rfind with position 0 matches only at the start, so this asks whether the path begins with
    // the prefix. The next check wants it already normalised, with no ".." left from climbing out
    // of bin.
    EXPECT_EQ(installed.rfind("/opt/bb/", 0), 0u) << installed;
    EXPECT_EQ(installed.find(".."), std::string::npos) << installed;
    EXPECT_NE(installed, BB_TEST_ASSET_DIR);
}

// The origin picks the words the line opens with, so the user learns which setting to correct. A
// plain file in the folder's place is reported just like a missing one.
TEST(AssetFolderCheck, MissingOrEmptyIsOneLineNamingIt) {
    bbtest::TempFolder tmp("asset-folder");
    fs::create_directories(tmp / "empty");
    fs::create_directories(tmp / "full");
    // One file of any content is enough for the folder to count as filled.
    std::ofstream(tmp / "full" / "MANIFEST.tsv") << "x\n";
    std::ofstream(tmp / "plain-file") << "x\n";
    struct Case {
        fs::path path;
        Origin origin;
        std::string says;  // "" : the folder is fine
    };
    const Case cases[] = {
        {tmp / "full", Origin::Option, ""},
        {tmp / "full", Origin::Installed, ""},
        {tmp / "nowhere", Origin::Option, "--assets: no such folder '" + (tmp / "nowhere").string() + "'"},
        {tmp / "plain-file", Origin::Option, "--assets: no such folder '" + (tmp / "plain-file").string() + "'"},
        {tmp / "empty", Origin::Option, "--assets: the folder '" + (tmp / "empty").string() + "' is empty"},
        {tmp / "nowhere", Origin::Environment, "$BB_ASSETS: no such folder '" + (tmp / "nowhere").string() + "'"},
        {tmp / "empty", Origin::Environment, "$BB_ASSETS: the folder '" + (tmp / "empty").string() + "' is empty"},
        {tmp / "nowhere", Origin::Installed, "installed asset folder: no such folder '" + (tmp / "nowhere").string() + "'"},
        {tmp / "empty", Origin::Build, "the build's asset folder: the folder '" + (tmp / "empty").string() + "' is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::string line = host::checkAssetFolder({c.path.string(), c.origin});
        if (c.says.empty()) {
            EXPECT_EQ(line, "");
            continue;
        }
        // Only the beginning is compared, so the line may go on with further advice, but it must
        // not hold a line break, not even at its end.
        EXPECT_EQ(line.rfind(c.says, 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

// A link in the asset folder is followed only where it stays inside it: one
// leading out (to a user's file, a device) is refused with one line a name.
TEST(AssetFolderFiles, LinksLeadingOutOfTheFolderAreRefused) {
    // Two separate folders: one plays the asset folder, the other the user's files beyond it.
    bbtest::TempFolder outside("assets-outside"), folder("assets-links");
    const std::string previous = eng::Assets::root();
    std::ofstream(outside / "secret.txt") << "not the game's";
    std::ofstream(folder / "in.png") << "picture";
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "deep.png") << "picture";
    // A relative link target is resolved from the folder the link lies in, so this one and the
    // next stay inside.
    std::filesystem::create_symlink("in.png", folder / "same.png");
    std::filesystem::create_symlink("sub/deep.png", folder / "down.png");
    std::filesystem::create_symlink(outside / "secret.txt", folder / "out.png");
    // Climbs out by a relative path, which reaches the secret only while both temporary folders
    // share a parent.
    std::filesystem::create_symlink("../" + outside.path().filename().string() + "/secret.txt", folder / "up.png");
    std::filesystem::create_symlink("/dev/zero", folder / "zero.png");
    // Here the link is a folder on the way and the last part of the name is an ordinary file, so
    // checking only the last part for a link would let away/secret.txt through.
    std::filesystem::create_symlink(outside.path(), folder / "away");
    std::vector<std::string> logs;
    // The capture holds a reference to logs, so it has to be taken off again before logs goes out
    // of scope.
    eng::setLogCapture([&](const std::string& line) { logs.push_back(line); });
    eng::Assets::setRoot(folder.path().string());
    const std::pair<const char*, bool> cases[] = {
        {"in.png", true},   {"same.png", true},  {"down.png", true},         {"sub/deep.png", true},
        {"out.png", false}, {"up.png", false},   {"zero.png", false},        {"away/secret.txt", false},
    };
    // The second round must give the same answers without logging again: three refused names asked
    // for twice still make three lines, not six. The checks are EXPECT, so a failure still reaches
    // the two calls below that restore the log and the root.
    for (int round = 0; round < 2; ++round)
        for (const auto& [name, found] : cases) EXPECT_EQ(eng::Assets::fullPath(name).empty(), !found) << name;
    eng::setLogCapture(nullptr);
    eng::Assets::setRoot(previous);
    EXPECT_EQ(logs.size(), 3u) << "out.png, up.png and away/secret.txt, once each (zero.png is no file)";
    for (const std::string& l : logs) EXPECT_NE(l.find("leads out of the asset folder"), std::string::npos) << l;
}
