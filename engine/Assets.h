// Where the game's files are found: one search folder, by exact file name.
#pragma once

#include <functional>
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

    // The chosen language's own copies: "lang/CODE/NAME" beside the asset of
    // that name (its narration spoken in that language). "" is none.
    static void setLanguage(const std::string& code);
    static const std::string& language();
    // Full path of the chosen language's copy of an asset; "" without a
    // language or a copy, and the asset itself then serves.
    static std::string localisedPath(const std::string& name);
    // Packages: on the page the files come in named packages, fetched while
    // the game runs (a level's pictures and sounds when it is chosen). The
    // host that fetches them says which are in and is asked for the others;
    // without such a host (the desktop) every package is in.
    struct PackageSource {
        std::function<bool(const std::string& package)> ready;
        std::function<void(const std::string& package)> want;
    };
    static void setPackageSource(PackageSource source);
    // Runs `then` once `package` is in: at once when it already is, else
    // when the host reports it with packageArrived().
    static void whenReady(const std::string& package, std::function<void()> then);
    static void packageArrived(const std::string& package);
};

}  // namespace eng
