#include "engine/Assets.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"

#ifndef BB_DEFAULT_ASSET_DIR
#define BB_DEFAULT_ASSET_DIR "assets"
#endif

namespace eng {

namespace {
struct Root {
    std::string dir;
    bool set = false;
    std::string real;  // the folder with every link resolved, once asked for
    std::set<std::string> refused;  // names said to lead out of it
};
Root& rootState() {
    static Root r;
    return r;
}
}  // namespace

void Assets::setRoot(const std::string& dir) {
    rootState() = Root();
    rootState().dir = dir;
    rootState().set = true;
}

const std::string& Assets::root() {
    Root& r = rootState();
    // Settled once: after setRoot() or a first call, later changes to BB_ASSETS have no effect. A
    // variable that is set but empty counts as unset.
    if (!r.set) {
        const char* env = std::getenv("BB_ASSETS");
        r.dir = (env && *env) ? env : BB_DEFAULT_ASSET_DIR;
        r.set = true;
    }
    return r.dir;
}

namespace {
bool realEntry(const char* name) { return strcmp(name, ".") != 0 && strcmp(name, "..") != 0; }
}  // namespace

bool Assets::hasEntries(const std::string& dir, int& error) {
    error = 0;
#if defined(__linux__)
    // readdir fills 32 KB of entries at a go, the whole asset folder, at a
    // start that only wants to know whether there is one.
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // Aligned because the records are read in place as dirent64.
    alignas(dirent64) char buf[1024];
    bool any = false;
    ssize_t n = 0;
    // Records vary in length, so d_reclen gives the step to the next. A batch may hold only "."
    // and "..", hence the outer loop; 0 means the end, a negative value an error.
    while (!any && (n = getdents64(fd, buf, sizeof buf)) > 0)
        for (ssize_t at = 0; at < n && !any; at += reinterpret_cast<const dirent64*>(buf + at)->d_reclen)
            any = realEntry(reinterpret_cast<const dirent64*>(buf + at)->d_name);
    // Saved before close(), which may change errno.
    if (!any && n < 0) error = errno;
    close(fd);
    return any;
#else
    DIR* d = opendir(dir.c_str());
    if (!d) {
        error = errno;
        return false;
    }
    bool any = false;
    for (const dirent* e; !any && (e = readdir(d)) != nullptr;) any = realEntry(e->d_name);
    closedir(d);
    return any;
#endif
}

bool Assets::checkRoot() {
    const std::string& dir = root();
    int error = 0;
    const bool any = hasEntries(dir, error);
    if (error != 0)
        log("assets: cannot open the asset folder \"%s\" (%s); no picture, sound or text will load", dir.c_str(),
            strerror(error));
    else if (!any)
        log("assets: the asset folder \"%s\" is empty; no picture, sound or text will load", dir.c_str());
    return any;
}

namespace {
struct Packages {
    Assets::PackageSource source;
    std::multimap<std::string, std::function<void()>> waiting;
};
Packages& packages() {
    static Packages p;
    return p;
}
}  // namespace

void Assets::setPackageSource(PackageSource source) {
    packages().source = std::move(source);
    packages().waiting.clear();
}

void Assets::whenReady(const std::string& package, std::function<void()> then) {
    Packages& p = packages();
    if (!p.source.ready || p.source.ready(package)) {
        then();
        return;
    }
    const bool asked = p.waiting.count(package) > 0;
    p.waiting.emplace(package, std::move(then));
    if (!asked && p.source.want) p.source.want(package);
}

void Assets::packageArrived(const std::string& package) {
    Packages& p = packages();
    auto range = p.waiting.equal_range(package);
    std::vector<std::function<void()>> due;
    for (auto it = range.first; it != range.second; ++it) due.push_back(std::move(it->second));
    p.waiting.erase(range.first, range.second);
    // A callback may wait for another package: the table is settled first.
    for (auto& f : due) f();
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
    // A link in the folder may lead anywhere (a user's files, a device):
    // what it names must lie inside the folder too.
    Root& r = rootState();
    if (r.real.empty()) {
        char* real = realpath(r.dir.c_str(), nullptr);
        r.real = real ? std::string(real) + (std::string(real) == "/" ? "" : "/") : "?";
        free(real);
    }
    char* real = realpath(path.c_str(), nullptr);
    const bool inside = real && std::string(real).compare(0, r.real.size(), r.real) == 0;
    free(real);
    if (inside) return path;
    if (r.refused.insert(name).second) log("assets: \"%s\" leads out of the asset folder; not loaded", name.c_str());
    return "";
}

namespace {
std::string& languageState() {
    static std::string code;
    return code;
}
}  // namespace

void Assets::setLanguage(const std::string& code) {
    // A code is a folder name: letters only, so nothing else can be reached.
    bool letters = true;
    for (char c : code) letters = letters && std::isalpha(static_cast<unsigned char>(c));
    languageState() = letters ? code : "";
}

const std::string& Assets::language() { return languageState(); }

std::string Assets::localisedPath(const std::string& name) {
    const std::string& code = languageState();
    if (code.empty() || name.empty()) return "";
    return fullPath("lang/" + code + "/" + name);
}

}  // namespace eng
