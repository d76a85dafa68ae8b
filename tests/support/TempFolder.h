// A fresh folder under the system's temporary folder, removed with its
// contents when the test is done.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bbtest {

// A built asset put into a folder of a test's own making: a hard link where
// the file system allows one, else a copy. Not a symbolic link: the game
// refuses links that lead out of its asset folder.
inline void placeAsset(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    if (ec) std::filesystem::copy_file(from, to, ec);
}

class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "tmp")
        : path_(std::filesystem::temp_directory_path() /
                ("bbtest-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(next()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    static int next() {
        static int n = 0;
        return ++n;
    }
    std::filesystem::path path_;
};

}  // namespace bbtest
