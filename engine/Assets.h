// Where the game's files are found: one search folder, by exact file name.
#pragma once

#include <string>

namespace eng {

class Assets {
public:
    // The folder the build writes the assets into, unless overridden by
    // setRoot() or the BB_ASSETS environment variable.
    static void setRoot(const std::string& dir);
    static const std::string& root();
    // Full path of an asset by its exact name (spaces, parentheses,
    // apostrophes kept); "" when no such file exists. Names holding ".."
    // path parts or starting with '/' are refused, and so is a link that
    // leads out of the folder (one log line a name).
    static std::string fullPath(const std::string& name);
    // False, after one line naming the folder, when the asset folder is
    // missing or empty: otherwise each file would only be missed one by one.
    static bool checkRoot();
    // Whether a folder holds any entry, read no further than the first one;
    // false with `error` (an errno value) when it cannot be read.
    static bool hasEntries(const std::string& dir, int& error);
};

}  // namespace eng
