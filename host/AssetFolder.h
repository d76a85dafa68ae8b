// Which folder the program takes its files from, and whether it can.
#pragma once

#include <string>

namespace host {

struct AssetFolder {
    enum class Origin { Option, Environment, Installed, Build };
    std::string path;
    Origin origin = Origin::Build;
};

// --assets, else $BB_ASSETS (unless empty), else the installed folder beside
// the program, or the build's folder when the program is the build's own.
AssetFolder chooseAssetFolder(const std::string& option, const char* environment, const std::string& programDir);

// "" when the folder exists and holds something, else one line naming it.
std::string checkAssetFolder(const AssetFolder& folder);

// Folder of the running program; "" when the system does not say.
std::string programFolder();

}  // namespace host
