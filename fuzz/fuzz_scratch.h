// A scratch asset folder for the targets that read files by name, in memory
// where the machine has a memory file system.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

inline const std::string& scratchFolder() {
    // Never destroyed: the exit handler below still needs it.
    static const std::string* dir = [] {
        std::string tmpl = access("/dev/shm", W_OK) == 0 ? "/dev/shm/bbfuzzXXXXXX" : "/tmp/bbfuzzXXXXXX";
        if (!mkdtemp(tmpl.data())) return new std::string("/tmp");
        // Gone with the run, so runs do not pile up in memory.
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return new std::string(tmpl);
    }();
    return *dir;
}

// Writes the bytes as asset `name` in the scratch folder; its full path.
inline std::string writeAsset(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    if (FILE* f = fopen(path.c_str(), "wb")) {
        if (size > 0) fwrite(data, 1, size, f);
        fclose(f);
    }
    return path;
}

}  // namespace fuzzing
