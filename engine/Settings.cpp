#include "engine/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sstream>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace eng {

namespace {

const char* const kAppFolder = "bright-beaker-playroom";
// Followed by the writer's process id. writeFile() builds such names and removeStaleTemps() takes
// them apart, so both depend on this form.
const char* const kTempMark = ".tmp-";

// Gives a folder that can be opened in every case: "a/b" gives "a", a bare "b" gives "." and "/b"
// gives "/".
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
    // close() may overwrite errno, and the caller reports the reason of the failed fsync from it.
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
    // The hop limit ends a circle of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char buf[4096];
        const ssize_t n = readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return p;
        std::string to(buf, static_cast<size_t>(n));
        // A relative link counts from the folder holding the link, not from the working directory:
        // "/a/s" pointing to "../b/s" becomes "/a/../b/s".
        p = to[0] == '/' ? to : dirOf(p) + "/" + to;
    }
    return p;  // a loop: the flush fails on it and says so
}

// A settings file is a few kilobytes; anything this large is not one.
constexpr size_t kMaxStoreBytes = 16u << 20;

// Reads a regular file whole. Opened without blocking, and checked once
// open, so a FIFO or device put at the path is never waited on nor read.
enum class Found { Missing, Read, NotRegular, Unreadable, Damaged };
Found readWhole(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Found::Missing : Found::Unreadable;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return Found::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Found::NotRegular;
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return Found::Unreadable;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > kMaxStoreBytes) {
            ::close(fd);
            return Found::Damaged;
        }
    }
    ::close(fd);
    return Found::Read;
}

// What is at a store's path before it is opened: nothing, a regular file,
// or something else (a device, a FIFO, a socket, a folder).
Found whatIsAt(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? Found::Missing : Found::Unreadable;
    return S_ISREG(st.st_mode) ? Found::Read : Found::NotRegular;
}

// What a store's file holds: Found::Read with its keys, or why not
// (Found::Damaged for anything that is not a settings file; `error` says
// why).
Found readStore(const std::string& target, std::map<std::string, Settings::Value>& out, std::string& error) {
    out.clear();
    std::string text;
    Found found = whatIsAt(target);
    if (found == Found::Read) found = readWhole(target, text);
    if (found == Found::Unreadable) error = strerror(errno);
    if (found == Found::Damaged) error = "larger than " + std::to_string(kMaxStoreBytes >> 20) + " MB";
    if (found != Found::Read) return found;
    return Settings::parse(text, out, error) ? Found::Read : Found::Damaged;
}

// "isLockedView<n>": progress, which only ever moves forward (false = open).
bool isProgressKey(const std::string& key) {
    static const std::string prefix = "isLockedView";
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
    return key.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Instances sharing one store take turns at its flushes: each reads what
// the others wrote and adds its own changes under an exclusive lock on a
// file beside the store. A holder that never lets go is waited for a few
// seconds, then the flush fails (and is tried again at the next one).
class StoreLock {
public:
    explicit StoreLock(const std::string& target) {
        fd_ = ::open((target + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            // A folder that takes no new file takes no store either: the
            // write says why.
            held_ = true;
            return;
        }
        for (int tries = 0; tries < 3000; ++tries) {
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                held_ = true;  // a file system without locks: as before, last writer wins
                return;
            }
            const timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    }
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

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
        // Only a taken name moves on to the next number; other link() errors fall through to the
        // rename below.
        if (errno == EEXIST) continue;
        // File systems without hard links: check, then rename.
        struct stat st {};
        // rename() would silently replace an existing file, hence the check first.
        if (stat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return "";
    }
    // An empty result tells the caller that the file could not be moved aside.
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
        // The rest of the name must be a positive decimal number and nothing else, so "x.tmp-12a"
        // is left alone. Zero and negative values must not reach kill(), where they address
        // process groups.
        if (!end || *end != 0 || pid <= 0) continue;
        if (pid == getpid()) continue;
        // Signal 0 only asks whether the process exists. EPERM means it does but belongs to
        // another user, so its file stays.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        ::unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

void appendEscaped(std::string& out, const std::string& s) {
    bool allSpace = !s.empty() && s.find_first_not_of(' ') == std::string::npos;
    // Unsigned matters: with a signed char the bytes of UTF-8 text would be negative, pass the
    // test for control characters below and be written as references.
    for (unsigned char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default:
                // The XML reader folds line ends and drops blank text, so
                // control characters (and an all-space key) go as references.
                if (c < 0x20 || (allSpace && c == ' ')) {
                    // A tab goes out as reference 9, and a key of two spaces as reference 32
                    // twice; the space in "a b" stays plain.
                    out += "&#" + std::to_string(c) + ";";
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

// Accepts one whole decimal number with blanks around it. "12 " passes; "12x", an empty text and
// 2147483648 fail. `v` is set only on success.
bool parseInt32(const char* text, int& v) {
    errno = 0;
    char* end = nullptr;
    long long x = strtoll(text, &end, 10);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    // errno catches what overflows 64 bits, the comparisons what fits there but not in an int.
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
    // ERANGE is also reported for tiny numbers; those are kept as the nearest float, and only
    // overflow to infinity is refused.
    if (errno == ERANGE && std::isinf(v)) return false;
    return true;
}

}  // namespace

// Works upwards until it meets a folder that exists, then creates the missing ones on the way back
// down, parent before child.
bool makeDirs(const std::string& dir) {
    if (dir.empty() || dir == "." || dir == "/") return true;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeDirs(dirOf(dir))) return false;
    // EEXIST counts as success because another process may have made the folder after the stat()
    // above.
    if (mkdir(dir.c_str(), 0755) != 0) return errno == EEXIST;
    // A new folder is only there for good once its parent says so.
    SettingsIo::system()->fsyncFolder(dirOf(dir));
    return true;
}

// Fails with EEXIST when anything, even a dangling link, already has this name. writeFile() relies
// on that to avoid writing into a file it did not create.
int SettingsIo::createNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}
long SettingsIo::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int SettingsIo::fsync(int fd) { return ::fsync(fd); }
int SettingsIo::close(int fd) { return ::close(fd); }
int SettingsIo::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int SettingsIo::unlink(const std::string& path) { return ::unlink(path.c_str()); }
int SettingsIo::fsyncFolder(const std::string& dir) { return fsyncDir(dir); }

// One shared instance, made on the first call; makeDirs() uses it directly, while writeFile() goes
// through io_.
SettingsIo* SettingsIo::system() {
    static SettingsIo real;
    return &real;
}

// The object is reached through a static pointer and not deleted at exit, so calls made during
// shutdown still find it.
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
    changed_.clear();
    keepOff_ = false;
    path_ = path;
    written_.clear();  // a file found is not trusted to be on disk: the first flush writes
    if (!makeDirs(dirOf(path))) {
        log("settings: cannot create the folder of %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    const std::string target = finalTarget(path);
    removeStaleTemps(target);
    std::string error;
    switch (readStore(target, values_, error)) {
        case Found::Missing:
        case Found::Read:
            return true;
        case Found::NotRegular:
            // Replacing it would turn a device into a plain file (as root,
            // /dev/null itself); it is not ours to write.
            keepOff_ = true;
            log("settings: %s is not a regular file (a device, FIFO, socket or folder): read as empty and never "
                "written",
                path.c_str());
            return true;
        case Found::Unreadable:
            // Whatever it holds is not ours to lose: it is never replaced.
            keepOff_ = true;
            log("settings: cannot read %s: %s; it is left as it is", path.c_str(), error.c_str());
            return false;
        case Found::Damaged:
            break;
    }
    const std::string aside = setAside(target);
    log("settings: %s is damaged (%s); starting empty, old file kept as %s", path.c_str(), error.c_str(),
        aside.empty() ? "(could not be renamed)" : aside.c_str());
    return true;
}

// An empty path_ marks a store without a file; flush() then reports success and writes nothing.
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
    if (auto* f = std::get_if<float>(&it->second)) return *f != 0;
    return false;  // kept, not read
}

int Settings::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    auto* fp = std::get_if<float>(&it->second);
    if (!fp) return 0;
    const float f = *fp;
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
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1.0f : 0.0f;
    return 0.0f;
}

void Settings::setBool(const std::string& key, bool v) {
    values_[key] = v;
    changed_.insert(key);
    trace("setting", {{"key", key}, {"value", v}});
}

void Settings::setInt(const std::string& key, int v) {
    values_[key] = v;
    changed_.insert(key);
    trace("setting", {{"key", key}, {"value", v}});
}

void Settings::setFloat(const std::string& key, float v) {
    values_[key] = v;
    changed_.insert(key);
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
        } else if (auto* kept = std::get_if<Kept>(&value)) {
            out += kept->xml;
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
    // A string of blanks is a value like any other: kept, not dropped.
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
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
        // Anything the store does not read (another type, a number beyond
        // its range) is kept as written: a newer game's keys survive.
        const char* tag = v.name();
        int i = 0;
        float f = 0;
        if (!strcmp(tag, "true") || !strcmp(tag, "false")) {
            values[key] = tag[0] == 't';
        } else if (!strcmp(tag, "integer") && parseInt32(v.text().get(), i)) {
            values[key] = i;
        } else if (!strcmp(tag, "real") && parseFloat(v.text().get(), f)) {
            values[key] = f;
        } else {
            std::ostringstream xml;
            v.print(xml, "", pugi::format_raw);
            values[key] = Kept{xml.str()};
        }
        k = v;
    }
    out = std::move(values);
    return true;
}

// While flushes are deferred this returns true without writing, so a write error only shows in the
// result of endDeferredFlushes().
bool Settings::flush() {
    trace("flush", {{"path", path_}});
    if (path_.empty()) return true;
    if (deferring_) {
        // Any number of flushes collapses into this one flag, and so into one write.
        deferred_ = true;
        return true;
    }
    return writeNow();
}

bool Settings::endDeferredFlushes() {
    deferring_ = false;
    if (!deferred_) return true;
    // Reset before writing: if the write fails it is not repeated from here, but by the next
    // flush.
    deferred_ = false;
    // The path can be empty by now, since openInMemory() clears it and leaves the flag standing.
    return path_.empty() || writeNow();
}

bool Settings::writeNow() {
    if (keepOff_) return false;  // said when it was opened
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

// What another process wrote since is taken in: its keys, save the ones this
// store set itself, and any progress it made.
void Settings::mergeFrom(const std::map<std::string, Value>& disk) {
    for (const auto& [key, theirs] : disk) {
        auto ours = values_.find(key);
        if (ours == values_.end() || !changed_.count(key)) {
            values_[key] = theirs;
            if (ours == values_.end()) continue;
        }
        const bool* a = std::get_if<bool>(&values_[key]);
        const bool* b = std::get_if<bool>(&theirs);
        if (a && b && isProgressKey(key) && !*b) values_[key] = false;  // a level once opened stays open
    }
}

// Identifies a file's present state without reading it. The change time moves on any write, and
// unlike the modification time it can't be set back by ordinary calls. A file that can't be
// examined gives a default mark.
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
    if (!written_.empty() && serialize(values_) == written_ && markOf(target) == writtenMark_) return true;
    written_.clear();
    const StoreLock lock(target);
    if (!lock.held()) return fail("cannot lock " + target + ".lock", EWOULDBLOCK);
    std::map<std::string, Value> disk;
    std::string error;
    switch (readStore(target, disk, error)) {
        case Found::Missing: break;
        case Found::Read: mergeFrom(disk); break;
        case Found::NotRegular: failure = target + " is no longer a regular file; it is not replaced"; return false;
        case Found::Unreadable: failure = "cannot read " + target + " (" + error + "); it is not replaced"; return false;
        case Found::Damaged: {
            const std::string aside = setAside(target);
            log("settings: %s is damaged (%s); old file kept as %s", target.c_str(), error.c_str(),
                aside.empty() ? "(could not be renamed)" : aside.c_str());
            break;
        }
    }
    const std::string data = serialize(values_);
    // The file it replaces says who may read it (a store made private stays so).
    struct stat old {};
    const bool replacing = stat(target.c_str(), &old) == 0;
    const std::string temp = target + kTempMark + std::to_string(getpid());
    int fd = io_->createNew(temp);
    if (fd < 0 && errno == EEXIST) {
        // Our own leftover from a flush that could not clean up, or anything
        // else put there: never written through, only removed.
        io_->unlink(temp);
        fd = io_->createNew(temp);
    }
    if (fd < 0) return fail("cannot write " + temp, errno);
    if (replacing) (void)fchmod(fd, old.st_mode & 07777);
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
