// Durable key-value settings in one property-list file.
#pragma once

#include <map>
#include <set>
#include <string>
#include <variant>

namespace eng {

// The file operations of a flush, one seam so tests can fail any of them or
// cut the power after any of them. Return values and errno as POSIX's.
class SettingsIo {
public:
    virtual ~SettingsIo() = default;
    // A new file for writing only: it must not exist yet, nor be a link.
    virtual int createNew(const std::string& path);
    virtual long write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    virtual int fsyncFolder(const std::string& dir);
    // The real thing.
    static SettingsIo* system();
};

// Makes `dir` and the folders above it that are missing, each synced into
// its parent so it outlasts a power cut; true when `dir` is a folder now.
bool makeDirs(const std::string& dir);

class Settings {
public:
    static Settings* get();

    // Opens (or starts) the store in `path`. A missing file starts empty; a
    // truncated or garbage one starts empty with one log line naming it and
    // is kept beside the new one under a ".corrupt-<n>" name. Keys of types
    // the store does not know are kept as they are. A path that is not a
    // regular file (a device, a FIFO) reads as empty and is never written;
    // one that cannot be read is never replaced (false).
    bool open(const std::string& path);
    // $BB_SETTINGS, else $XDG_DATA_HOME/bright-beaker-playroom/settings.plist,
    // else ~/.local/share/bright-beaker-playroom/settings.plist.
    static std::string defaultPath();
    // The game's folder under an XDG base folder ($XDG_DATA_HOME, ...), else
    // under the home folder's `underHome` (".local/share", ...).
    static std::string userFolder(const char* xdgVariable, const char* underHome);
    const std::string& path() const { return path_; }

    // A key never written reads as false, 0 or 0.0.
    bool getBool(const std::string& key) const;
    int getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    bool has(const std::string& key) const;
    // Atomic and durable: temporary file in the same folder, fsync, rename
    // over the old one, fsync the folder. A store that is a symbolic link is
    // written through to its target; the new file keeps the old one's mode.
    // Under a lock on "<store>.lock", what other processes wrote since is
    // merged in: the keys this store set win, except that progress
    // ("isLockedView<n>") only moves forward. False on failure, which leaves
    // the old file whole; one log line when flushes start failing, one when
    // they work again.
    bool flush();
    // The launch's flushes, before the first frame: they are gathered into
    // one, made by endDeferredFlushes once the host has drawn that frame, so
    // that four safe writes in a row do not hold it back. Until then the file
    // on disk stays the one from before, whole; what the launch writes it
    // writes again at every launch.
    void deferFlushes() { deferring_ = true; }
    // The gathered flush, if any flush was asked for; false on failure (said
    // as a failed flush says it). Flushes write at once again after it.
    bool endDeferredFlushes();
    // Null: the real file system.
    void setIo(SettingsIo* io) { io_ = io ? io : SettingsIo::system(); }

    // In-memory store with no file (tests); flush then does nothing but trace.
    void openInMemory();
    void clear();

    // A value of a type this store does not read (a string, a date, a real
    // beyond float...), kept as its XML so that it is written back as it was.
    struct Kept {
        std::string xml;
        bool operator==(const Kept& o) const { return xml == o.xml; }
    };
    // The file format, shared with the fuzz target.
    using Value = std::variant<bool, int, float, Kept>;
    static std::string serialize(const std::map<std::string, Value>& values);
    // False on anything that is not a settings file (XML, a <plist> holding
    // one <dict> of <key>s each with a value).
    static bool parse(const std::string& text, std::map<std::string, Value>& out, std::string& error);

private:
    // Which file a name holds (device, inode, size, change time): another
    // writer's rename or an edit shows as a different mark.
    struct FileMark {
        unsigned long long device = 0, inode = 0;
        long long size = -1, changedSec = 0, changedNsec = 0;
        bool operator==(const FileMark& o) const {
            return device == o.device && inode == o.inode && size == o.size && changedSec == o.changedSec &&
                   changedNsec == o.changedNsec;
        }
    };

    static FileMark markOf(const std::string& path);
    bool writeFile(std::string& failure);
    void mergeFrom(const std::map<std::string, Value>& disk);
    bool writeNow();

    std::map<std::string, Value> values_;
    std::set<std::string> changed_;  // keys set since open: these win over the file's
    bool keepOff_ = false;           // the path is not a regular file, or could not be read
    std::string path_;
    SettingsIo* io_ = SettingsIo::system();
    bool failing_ = false;
    bool deferring_ = false, deferred_ = false;  // gathering flushes; one was asked for
    // What this run's last flush made durable, and the file it is in: a
    // flush of the same bytes to the same file has nothing to add (the
    // launch writes three values again that are already there).
    std::string written_;
    FileMark writtenMark_;
};

}  // namespace eng
