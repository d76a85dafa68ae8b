#include "engine/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace eng {

namespace {

const char* const kAppFolder = "bright-beaker-playroom";
const char* const kTempMark = ".tmp-";

std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int fsyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int r;
    do r = ::fsync(fd); while (r < 0 && errno == EINTR);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return r;
}

// The file a store path finally names: a symbolic link (or a chain of them)
// is followed, so the store is written where it is read from. A link to
// nowhere names its would-be target.
std::string finalTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char buf[4096];
        const ssize_t n = readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return p;
        std::string to(buf, static_cast<size_t>(n));
        p = to[0] == '/' ? to : dirOf(p) + "/" + to;
    }
    return p;  // a loop: the flush fails on it and says so
}

// Writing beyond a file-size limit must fail with EFBIG, not kill the game.
void ignoreFileSizeSignal() {
    static const bool done = [] {
        struct sigaction old {};
        if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

bool makeDirs(const std::string& dir) {
    if (dir.empty() || dir == "." || dir == "/") return true;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeDirs(dirOf(dir))) return false;
    if (mkdir(dir.c_str(), 0755) != 0) return errno == EEXIST;
    // A new folder is only there for good once its parent says so.
    SettingsIo::system()->fsyncFolder(dirOf(dir));
    return true;
}

bool readWhole(const std::string& path, std::string& out, bool& missing) {
    missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Keeps a bad file beside the store under the first free ".corrupt-<n>"
// name; link() refuses to replace an existing file, so an earlier copy is
// never overwritten.
std::string setAside(const std::string& path) {
    for (int n = 1; n < 100000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        // File systems without hard links: check, then rename.
        struct stat st {};
        if (stat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return "";
    }
    return "";
}

// A flush killed midway leaves its temporary file behind; remove those of
// processes that no longer exist.
void removeStaleTemps(const std::string& path) {
    std::string dir = dirOf(path);
    std::string prefix = baseOf(path) + kTempMark;
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        long pid = strtol(name.c_str() + prefix.size(), &end, 10);
        if (!end || *end != 0 || pid <= 0) continue;
        if (pid == getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        ::unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

void appendEscaped(std::string& out, const std::string& s) {
    bool allSpace = !s.empty() && s.find_first_not_of(' ') == std::string::npos;
    for (unsigned char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default:
                // The XML reader folds line ends and drops blank text, so
                // control characters (and an all-space key) go as references.
                if (c < 0x20 || (allSpace && c == ' ')) {
                    out += "&#" + std::to_string(c) + ";";
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

bool parseInt32(const char* text, int& v) {
    errno = 0;
    char* end = nullptr;
    long long x = strtoll(text, &end, 10);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (errno || end == text || !end || *end || x < INT32_MIN || x > INT32_MAX) return false;
    v = static_cast<int>(x);
    return true;
}

bool parseFloat(const char* text, float& v) {
    errno = 0;
    char* end = nullptr;
    // strtof straight from the text: going through double could round twice.
    v = strtof(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (end == text || !end || *end) return false;
    if (errno == ERANGE && std::isinf(v)) return false;
    return true;
}

}  // namespace

int SettingsIo::createNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}
long SettingsIo::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int SettingsIo::fsync(int fd) { return ::fsync(fd); }
int SettingsIo::close(int fd) { return ::close(fd); }
int SettingsIo::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int SettingsIo::unlink(const std::string& path) { return ::unlink(path.c_str()); }
int SettingsIo::fsyncFolder(const std::string& dir) { return fsyncDir(dir); }

SettingsIo* SettingsIo::system() {
    static SettingsIo real;
    return &real;
}

Settings* Settings::get() {
    static Settings* s = new Settings();
    return s;
}

std::string Settings::userFolder(const char* xdgVariable, const char* underHome) {
    std::string base;
    const char* xdg = getenv(xdgVariable);
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = getenv("HOME");
        if (!home || !*home) {
            if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
        }
        base = std::string(home && *home ? home : ".") + "/" + underHome;
    }
    return base + "/" + kAppFolder;
}

std::string Settings::defaultPath() {
    const char* env = getenv("BB_SETTINGS");
    if (env && *env) return env;
    return userFolder("XDG_DATA_HOME", ".local/share") + "/settings.plist";
}

bool Settings::open(const std::string& path) {
    if (deferred_ && !path_.empty()) writeNow();  // the store before this one keeps its promise
    deferred_ = false;
    values_.clear();
    path_ = path;
    written_.clear();  // a file found is not trusted to be on disk: the first flush writes
    if (!makeDirs(dirOf(path))) {
        log("settings: cannot create the folder of %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    removeStaleTemps(finalTarget(path));
    std::string text;
    bool missing = false;
    if (!readWhole(path, text, missing)) {
        if (missing) return true;
        log("settings: cannot read %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    std::string error;
    std::map<std::string, Value> parsed;
    if (!parse(text, parsed, error)) {
        std::string aside = setAside(path);
        log("settings: %s is damaged (%s); starting empty, old file kept as %s", path.c_str(), error.c_str(),
            aside.empty() ? "(could not be renamed)" : aside.c_str());
        return true;
    }
    values_ = std::move(parsed);
    return true;
}

void Settings::openInMemory() {
    values_.clear();
    path_.clear();
}

void Settings::clear() { values_.clear(); }

bool Settings::has(const std::string& key) const { return values_.count(key) != 0; }

bool Settings::getBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    if (auto* i = std::get_if<int>(&it->second)) return *i != 0;
    return std::get<float>(it->second) != 0;
}

int Settings::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    float f = std::get<float>(it->second);
    // Out-of-range conversion would be undefined; saturate instead.
    if (!(f == f)) return 0;
    if (f >= 2147483647.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(f);
}

float Settings::getFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return std::get<bool>(it->second) ? 1.0f : 0.0f;
}

void Settings::setBool(const std::string& key, bool v) {
    values_[key] = v;
    trace("setting", {{"key", key}, {"value", v}});
}

void Settings::setInt(const std::string& key, int v) {
    values_[key] = v;
    trace("setting", {{"key", key}, {"value", v}});
}

void Settings::setFloat(const std::string& key, float v) {
    values_[key] = v;
    trace("setting", {{"key", key}, {"value", v}});
}

std::string Settings::serialize(const std::map<std::string, Value>& values) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : values) {
        out += "\t<key>";
        appendEscaped(out, key);
        out += "</key>\n\t";
        if (auto* b = std::get_if<bool>(&value)) {
            out += *b ? "<true/>" : "<false/>";
        } else if (auto* i = std::get_if<int>(&value)) {
            out += "<integer>" + std::to_string(*i) + "</integer>";
        } else {
            // Nine significant digits always read back to the same float.
            char buf[48];
            snprintf(buf, sizeof buf, "%.9g", static_cast<double>(std::get<float>(value)));
            out += "<real>";
            out += buf;
            out += "</real>";
        }
        out += "\n";
    }
    out += "</dict>\n</plist>\n";
    return out;
}

bool Settings::parse(const std::string& text, std::map<std::string, Value>& out, std::string& error) {
    out.clear();
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r) {
        error = "offset " + std::to_string(r.offset) + ": " + r.description();
        return false;
    }
    pugi::xml_node plist = doc.document_element();
    if (strcmp(plist.name(), "plist") != 0) {
        error = "root element is not <plist>";
        return false;
    }
    pugi::xml_node dict;
    for (pugi::xml_node c = plist.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (dict || strcmp(c.name(), "dict") != 0) {
            error = "<plist> must hold exactly one <dict>";
            return false;
        }
        dict = c;
    }
    if (!dict) {
        error = "no <dict> in <plist>";
        return false;
    }
    std::map<std::string, Value> values;
    for (pugi::xml_node k = dict.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element) continue;
        if (strcmp(k.name(), "key") != 0) {
            error = std::string("expected <key>, found <") + k.name() + ">";
            return false;
        }
        std::string key = k.text().get();
        pugi::xml_node v = k.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        if (!v) {
            error = key + ": key without a value";
            return false;
        }
        const char* tag = v.name();
        if (!strcmp(tag, "true") || !strcmp(tag, "false")) {
            values[key] = tag[0] == 't';
        } else if (!strcmp(tag, "integer")) {
            int i = 0;
            if (!parseInt32(v.text().get(), i)) {
                error = key + ": bad integer";
                return false;
            }
            values[key] = i;
        } else if (!strcmp(tag, "real")) {
            float f = 0;
            if (!parseFloat(v.text().get(), f)) {
                error = key + ": bad real";
                return false;
            }
            values[key] = f;
        } else {
            error = key + ": unsupported value <" + tag + ">";
            return false;
        }
        k = v;
    }
    out = std::move(values);
    return true;
}

bool Settings::flush() {
    trace("flush", {{"path", path_}});
    if (path_.empty()) return true;
    if (deferring_) {
        deferred_ = true;
        return true;
    }
    return writeNow();
}

bool Settings::endDeferredFlushes() {
    deferring_ = false;
    if (!deferred_) return true;
    deferred_ = false;
    return path_.empty() || writeNow();
}

bool Settings::writeNow() {
    std::string failure;
    if (!writeFile(failure)) {
        // A store that cannot be written (disk full, read-only folder) is
        // asked again at every setting: say so once, not at every flush.
        if (!failing_) log("settings: %s; changes will not last until writing works again", failure.c_str());
        failing_ = true;
        return false;
    }
    if (failing_) log("settings: writing %s works again", path_.c_str());
    failing_ = false;
    return true;
}

Settings::FileMark Settings::markOf(const std::string& path) {
    FileMark m;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return m;
    m.device = st.st_dev;
    m.inode = st.st_ino;
    m.size = st.st_size;
    m.changedSec = st.st_ctim.tv_sec;
    m.changedNsec = st.st_ctim.tv_nsec;
    return m;
}

bool Settings::writeFile(std::string& failure) {
    ignoreFileSizeSignal();
    auto fail = [&failure](const std::string& what, int err) {
        failure = what + ": " + strerror(err);
        return false;
    };
    const std::string target = finalTarget(path_);
    const std::string dir = dirOf(target);
    if (!makeDirs(dir)) return fail("cannot create the folder of " + target, errno);
    const std::string data = serialize(values_);
    if (!written_.empty() && data == written_ && markOf(target) == writtenMark_) return true;
    written_.clear();
    const std::string temp = target + kTempMark + std::to_string(getpid());
    int fd = io_->createNew(temp);
    if (fd < 0 && errno == EEXIST) {
        // Our own leftover from a flush that could not clean up, or anything
        // else put there: never written through, only removed.
        io_->unlink(temp);
        fd = io_->createNew(temp);
    }
    if (fd < 0) return fail("cannot write " + temp, errno);
    bool ok = true;
    int err = 0;
    for (size_t done = 0; ok && done < data.size();) {
        const long n = io_->write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            err = n < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    while (ok && io_->fsync(fd) != 0) {
        if (errno == EINTR) continue;
        ok = false;
        err = errno;
    }
    if (io_->close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        io_->unlink(temp);
        return fail("cannot write " + temp, err);
    }
    if (io_->rename(temp, target) != 0) {
        err = errno;
        io_->unlink(temp);
        return fail("cannot replace " + target, err);
    }
    // The rename is only durable once the folder entry is on disk.
    if (io_->fsyncFolder(dir) != 0) return fail("cannot sync the folder " + dir, errno);
    written_ = data;
    writtenMark_ = markOf(target);
    return true;
}

}  // namespace eng
