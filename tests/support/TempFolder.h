// A fresh folder under the system's temporary folder, removed with its
// contents when the test is done.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bbtest {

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
