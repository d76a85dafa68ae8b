/*
 * Settles the asset folder in two steps: one picks a path by precedence, the other tests it. The
 * origin travels with the path, so a failed test can name the setting to blame and suggest a
 * remedy that fits. A chosen folder that turns out bad is reported, and no later candidate is
 * tried in its place.
 */
#include "host/AssetFolder.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Assets.h"

#ifndef BB_BUILD_PROGRAM_DIR
#error "BB_BUILD_PROGRAM_DIR must name the folder the build writes the program into"
#endif
#ifndef BB_BUILD_ASSET_DIR
#error "BB_BUILD_ASSET_DIR must name the build's asset folder"
#endif
#ifndef BB_INSTALLED_ASSETS_FROM_PROGRAM
#error "BB_INSTALLED_ASSETS_FROM_PROGRAM must give the installed asset folder relative to the program's"
#endif

namespace fs = std::filesystem;

namespace host {

namespace {

// Compares the folders themselves, so a symlink or another spelling of the path still matches. An
// error, such as a build folder that is gone, counts as different, and the program is then treated
// as installed.
bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

}  // namespace

AssetFolder chooseAssetFolder(const std::string& option, const char* environment, const std::string& programDir) {
    using Origin = AssetFolder::Origin;
    if (!option.empty()) return {option, Origin::Option};
    // A null pointer and an empty string both mean unset.
    if (environment && *environment) return {environment, Origin::Environment};
    // The build's program keeps using the build's folder; any other copy is
    // an installed one and looks where the install rules put the assets, so
    // the whole prefix can move and the build tree can go.
    if (programDir.empty() || sameFolder(programDir, BB_BUILD_PROGRAM_DIR)) return {BB_BUILD_ASSET_DIR, Origin::Build};
    // An absolute setting is taken as it is. A relative one starts at the program: "../share/x"
    // from "/opt/g/bin" gives "/opt/g/share/x".
    const fs::path relative(BB_INSTALLED_ASSETS_FROM_PROGRAM);
    return {(relative.is_absolute() ? relative : (fs::path(programDir) / relative).lexically_normal()).string(),
            Origin::Installed};
}

std::string checkAssetFolder(const AssetFolder& folder) {
    using Origin = AssetFolder::Origin;
    std::string who, hint;
    switch (folder.origin) {
        case Origin::Option: who = "--assets"; break;
        case Origin::Environment: who = "$BB_ASSETS"; break;
        case Origin::Installed:
            who = "installed asset folder";
            hint = " (install the game again, or name a folder with --assets)";
            break;
        case Origin::Build:
            who = "the build's asset folder";
            hint = " (build it: scripts/play does; or name a folder with --assets)";
            break;
    }
    std::error_code ec;
    if (!fs::is_directory(folder.path, ec)) return who + ": no such folder '" + folder.path + "'" + hint;
    int error = 0;
    const bool any = eng::Assets::hasEntries(folder.path, error);
    // Tested before the empty case, so a read failure is reported with its system reason.
    if (error != 0) return who + ": cannot read the folder '" + folder.path + "' (" + strerror(error) + ")";
    if (!any) return who + ": the folder '" + folder.path + "' is empty" + hint;
    return "";
}

std::string programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // An empty result makes chooseAssetFolder fall back to the build's folder.
    return ec ? "" : self.parent_path().string();
}

}  // namespace host
