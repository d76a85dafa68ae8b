#include "engine/Assets.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cerrno>
#include <cstring>

#include "engine/Log.h"

#ifndef BB_DEFAULT_ASSET_DIR
#define BB_DEFAULT_ASSET_DIR "assets"
#endif

namespace eng {

namespace {
struct Root {
    std::string dir;
    bool set = false;
};
Root& rootState() {
    static Root r;
    return r;
}
}  // namespace

void Assets::setRoot(const std::string& dir) {
    rootState().dir = dir;
    rootState().set = true;
}

const std::string& Assets::root() {
    Root& r = rootState();
    if (!r.set) {
        const char* env = std::getenv("BB_ASSETS");
        r.dir = (env && *env) ? env : BB_DEFAULT_ASSET_DIR;
        r.set = true;
    }
    return r.dir;
}

bool Assets::checkRoot() {
    const std::string& dir = root();
    DIR* d = opendir(dir.c_str());
    if (!d) {
        log("assets: cannot open the asset folder \"%s\" (%s); no picture, sound or text will load", dir.c_str(),
            strerror(errno));
        return false;
    }
    bool any = false;
    while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) any = true;
    closedir(d);
    if (!any) log("assets: the asset folder \"%s\" is empty; no picture, sound or text will load", dir.c_str());
    return any;
}

std::string Assets::fullPath(const std::string& name) {
    if (name.empty() || name[0] == '/') return "";
    // Refuse any ".." part: asset names never leave the folder.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return "";
        start = end + 1;
    }
    std::string path = root();
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return path;
}

}  // namespace eng
