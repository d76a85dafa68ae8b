// Power cuts during a settings flush. SIGKILL keeps the page cache; a power
// cut does not. The flush runs against a model disk with a write-back cache:
// file data lasts only once fsynced, folder entries only once the folder is
// fsynced (or, in the harsher reading, at once, while the data still waits).
// Every call of the flush in turn fails, writes short, or is the last one
// before the power goes; after each, the store reopened from what the disk
// kept holds the old values or the new ones, whole, and can be written again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using eng::Settings;
using Values = std::map<std::string, Settings::Value>;

namespace {

struct Inode {
    std::string cached, durable;
};
using Names = std::map<std::string, std::shared_ptr<Inode>>;

enum class Fault { None, Fail, Short };

class ModelDisk : public eng::SettingsIo {
public:
    // Calls from `failAt` on (one call) fail or write short; calls from
    // `cutAfter` on never happen, as the power is gone.
    int failAt = -1;
    Fault fault = Fault::None;
    int cutAfter = 1 << 30;
    int calls = 0;
    Names names, durableNames;

    void put(const std::string& path, const std::string& bytes) {
        auto inode = std::make_shared<Inode>(Inode{bytes, bytes});
        names[path] = durableNames[path] = inode;
    }

    int createNew(const std::string& path) override {
        if (!begin()) return -1;
        if (names.count(path)) return refuse(EEXIST);
        names[path] = std::make_shared<Inode>();
        open_[next_] = names[path];
        return next_++;
    }
    long write(int fd, const void* data, size_t size) override {
        const int call = calls;
        if (!begin(/*shortWrites=*/true)) return -1;
        auto it = open_.find(fd);
        if (it == open_.end()) return refuse(EBADF);
        const size_t n = call == failAt && fault == Fault::Short ? size / 2 : size;
        it->second->cached.append(static_cast<const char*>(data), n);
        return static_cast<long>(n);
    }
    int fsync(int fd) override {
        if (!begin()) return -1;
        auto it = open_.find(fd);
        if (it == open_.end()) return refuse(EBADF);
        it->second->durable = it->second->cached;
        return 0;
    }
    int close(int fd) override {
        if (!begin()) return -1;
        return open_.erase(fd) ? 0 : refuse(EBADF);
    }
    int rename(const std::string& from, const std::string& to) override {
        if (!begin()) return -1;
        auto it = names.find(from);
        if (it == names.end()) return refuse(ENOENT);
        names[to] = it->second;
        names.erase(from);
        return 0;
    }
    int unlink(const std::string& path) override {
        if (!begin()) return -1;
        return names.erase(path) ? 0 : refuse(ENOENT);
    }
    int fsyncFolder(const std::string&) override {
        if (!begin()) return -1;
        durableNames = names;
        return 0;
    }

    // What the disk holds after the power cut: the folder as last synced
    // (or as it stands), each file with the data last synced.
    std::map<std::string, std::string> afterPowerCut(bool entriesAtOnce) const {
        std::map<std::string, std::string> out;
        for (const auto& [name, inode] : entriesAtOnce ? names : durableNames) out[name] = inode->durable;
        return out;
    }
    // What the disk holds if the power stays on.
    std::map<std::string, std::string> asItStands() const {
        std::map<std::string, std::string> out;
        for (const auto& [name, inode] : names) out[name] = inode->cached;
        return out;
    }

private:
    bool begin(bool shortWrites = false) {
        const int call = calls++;
        if (call >= cutAfter) {
            errno = EIO;
            return false;
        }
        if (call == failAt && (fault == Fault::Fail || (fault == Fault::Short && !shortWrites))) {
            errno = fault == Fault::Fail ? EIO : ENOSPC;
            return false;
        }
        return true;
    }
    static int refuse(int e) {
        errno = e;
        return -1;
    }
    std::map<int, std::shared_ptr<Inode>> open_;
    int next_ = 100;
};

bool sameValues(const Values& a, const Values& b) { return a == b; }

struct Start {
    const char* name;
    bool oldFile;
    bool leftoverTemp;  // our own temporary file from an earlier flush that could not clean up
};

class SettingsPowerCut : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogCapture([](const std::string&) {});
        oldValues = {{"GameLaunch", true}, {"isLockedView2", false}, {"Scale_Ratio", 1.0f}};
        newValues = oldValues;
        newValues["isLockedView2"] = true;
        newValues["MyMultiLanguageID"] = 7;
        newValues["AdScaleRatio"] = 0.75f;
    }
    void TearDown() override { eng::setLogCapture(nullptr); }

    // One flush of the new values onto the start state, with `disk`'s fault
    // and cut; returns what flush said.
    bool flushOnto(ModelDisk& disk, const Start& start) {
        if (start.oldFile) disk.put(path(), Settings::serialize(oldValues));
        if (start.leftoverTemp) disk.put(path() + ".tmp-" + std::to_string(getpid()), "<?xml half");
        Settings s;
        EXPECT_TRUE(s.open(path()));  // the real folder is empty: starts empty
        for (const auto& [key, value] : newValues) {
            if (auto* b = std::get_if<bool>(&value)) s.setBool(key, *b);
            else if (auto* i = std::get_if<int>(&value)) s.setInt(key, *i);
            else s.setFloat(key, std::get<float>(value));
        }
        s.setIo(&disk);
        return s.flush();
    }

    // Puts `files` in a fresh real folder and reopens the store there with
    // the real file system: it must find the old or the new values, whole
    // (or nothing, where there was nothing before), and write again.
    ::testing::AssertionResult reopens(const std::map<std::string, std::string>& files, const Start& start,
                                       bool mustBeNew) {
        bbtest::TempFolder after("power-cut-after");
        const fs::path store = after / "settings.plist";
        for (const auto& [name, bytes] : files)
            std::ofstream(after / fs::path(name).filename(), std::ios::binary) << bytes;
        const bool had = fs::exists(store);
        Settings s;
        if (!s.open(store.string())) return ::testing::AssertionFailure() << "cannot reopen";
        for (const auto& entry : fs::directory_iterator(after.path()))
            if (entry.path().filename().string().find(".corrupt") != std::string::npos)
                return ::testing::AssertionFailure() << "the store was found damaged:\n" << files.at(path());
        Values found;
        std::string error;
        if (had && !Settings::parse(files.at(path()), found, error))
            return ::testing::AssertionFailure() << error;
        const bool isNew = had && sameValues(found, newValues);
        const bool isOld = start.oldFile ? had && sameValues(found, oldValues) : !had;
        if (mustBeNew ? !isNew : !(isNew || isOld))
            return ::testing::AssertionFailure() << (had ? "neither the old nor the new values" : "no file");
        s.setInt("again", 1);
        if (!s.flush()) return ::testing::AssertionFailure() << "the reopened store cannot be written";
        return ::testing::AssertionSuccess();
    }

    std::string path() const { return (folder / "settings.plist").string(); }

    bbtest::TempFolder folder{"power-cut"};
    Values oldValues, newValues;
};

TEST_F(SettingsPowerCut, EveryCallFailingOrLastBeforeThePowerGoesLeavesTheOldOrTheNewFile) {
    const Start starts[] = {{"first flush", false, false}, {"over an old file", true, false},
                            {"over an old file and a leftover", true, true}};
    int cuts = 0;
    for (const Start& start : starts) {
        ModelDisk clean;
        ASSERT_TRUE(flushOnto(clean, start)) << start.name;
        const int callsOfAFlush = clean.calls;
        ASSERT_TRUE(reopens(clean.asItStands(), start, /*mustBeNew=*/true)) << start.name;

        struct Variant {
            int failAt;
            Fault fault;
        };
        std::vector<Variant> variants = {{-1, Fault::None}};
        for (int i = 0; i < callsOfAFlush; ++i) {
            variants.push_back({i, Fault::Fail});
            variants.push_back({i, Fault::Short});  // a short write where the call writes; a full disk elsewhere
        }
        for (const Variant& v : variants) {
            SCOPED_TRACE(::testing::Message() << start.name << ", call " << v.failAt << " "
                                              << (v.fault == Fault::Fail ? "fails" : "writes short"));
            // The power stays on: the flush says whether it worked, and
            // either way the disk holds a whole store and no leftovers.
            ModelDisk on;
            on.failAt = v.failAt;
            on.fault = v.fault;
            const bool ok = flushOnto(on, start);
            const int calls = on.calls;
            EXPECT_TRUE(reopens(on.asItStands(), start, ok));
            if (!start.leftoverTemp)
                EXPECT_EQ(on.names.count(path() + ".tmp-" + std::to_string(getpid())), 0u) << "temporary file removed";

            // The power goes after each call of that flush in turn.
            for (int cut = 0; cut <= calls; ++cut) {
                for (bool entriesAtOnce : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "power cut after " << cut << " calls"
                                                      << (entriesAtOnce ? ", folder entries written at once" : ""));
                    ModelDisk disk;
                    disk.failAt = v.failAt;
                    disk.fault = v.fault;
                    disk.cutAfter = cut;
                    flushOnto(disk, start);
                    EXPECT_TRUE(reopens(disk.afterPowerCut(entriesAtOnce), start, /*mustBeNew=*/false));
                    ++cuts;
                }
            }
        }
    }
    std::cout << "power cuts tried: " << cuts << "\n";
}

}  // namespace
