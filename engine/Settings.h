// Durable key-value settings in one property-list file.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace eng {

class Settings {
public:
    static Settings* get();

    // Opens (or starts) the store in `path`. A missing file starts empty; a
    // truncated or garbage one starts empty with one log line naming it and
    // is kept beside the new one under a ".corrupt-<n>" name.
    bool open(const std::string& path);
    // $BB_SETTINGS, else $XDG_DATA_HOME/bright-beaker-playroom/settings.plist,
    // else ~/.local/share/bright-beaker-playroom/settings.plist.
    static std::string defaultPath();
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
    // over the old one, fsync the folder. False (and one log line) on failure.
    bool flush();

    // In-memory store with no file (tests); flush then does nothing but trace.
    void openInMemory();
    void clear();

    // The file format, shared with the fuzz target.
    using Value = std::variant<bool, int, float>;
    static std::string serialize(const std::map<std::string, Value>& values);
    // False on anything that is not a well-formed settings file.
    static bool parse(const std::string& text, std::map<std::string, Value>& out, std::string& error);

private:
    std::map<std::string, Value> values_;
    std::string path_;
};

}  // namespace eng
