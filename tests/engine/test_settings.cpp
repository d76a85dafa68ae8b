#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Trace.h"

using eng::Settings;

namespace {

// Reads in binary so comparisons are byte for byte. A missing file gives an empty string, the same
// as an empty file, so tests that care about the difference call exists() too.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// stat follows symbolic links, so a link to a file that is not there counts as missing.
bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// readdir promises no order, so the names are sorted before tests compare them with a fixed list.
// A folder that cannot be opened gives an empty list.
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole string is returned.
std::string fs_basename(const std::string& p) { return p.substr(p.rfind('/') + 1); }

// A store's folder holds the store and the lock its flushes take, nothing else.
std::vector<std::string> storeFiles(const std::string& name = "settings.plist") { return {name, name + ".lock"}; }

// Returns the raw bits of a float. Comparing floats directly would let -0.0 pass for 0.0; their
// bits differ.
uint32_t bits(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

// The real file system, with its writes counted and its file syncs able
// to fail.
struct CountingIo : eng::SettingsIo {
    // A flush that really writes shows up as one new file and one file sync, so unchanged counters
    // prove that it was skipped.
    int creates = 0, fsyncs = 0;
    bool failSync = false;
    int createNew(const std::string& p) override {
        ++creates;
        return SettingsIo::createNew(p);
    }
    // The call is counted even when it is made to fail. errno is set as a real sync would set it,
    // because the caller may report it.
    int fsync(int fd) override {
        ++fsyncs;
        if (!failSync) return SettingsIo::fsync(fd);
        errno = EIO;
        return -1;
    }
};

// Each test gets its own folder, with the store one level down in "store". That folder is not
// created here, so opening the store has to make it, or the test does so itself.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/bb-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/store/settings.plist";
        // The capture refers to this fixture, so TearDown must clear it before logs is destroyed.
        eng::setLogCapture([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        eng::setLogCapture(nullptr);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // A store at `path` holding "k" = 1, written; the file's bytes.
    std::string storeOneKey(Settings& s) {
        // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
        // a function returning a string cannot do.
        EXPECT_TRUE(s.open(path));
        s.setInt("k", 1);
        EXPECT_TRUE(s.flush());
        return readFile(path);
    }
    std::string dir, path;
    std::vector<std::string> logs;
};

}  // namespace

TEST_F(SettingsFile, MissingFileStartsEmptyAndUnwrittenKeysReadAsZero) {
    Settings s;
    ASSERT_TRUE(s.open(path));
    // Opening creates the folder but not the settings file, and a missing file is normal enough to
    // leave the log empty.
    EXPECT_TRUE(exists(dir + "/store")) << "the folder is made when missing";
    EXPECT_FALSE(s.getBool("GameLaunch"));
    EXPECT_EQ(s.getInt("MyMultiLanguageID"), 0);
    EXPECT_EQ(s.getFloat("Scale_Ratio"), 0.0f);
    EXPECT_FALSE(s.has("GameLaunch"));
    EXPECT_TRUE(logs.empty());
}

TEST_F(SettingsFile, ValuesSurviveReopeningAndTheFileIsReadable) {
    {
        Settings s;
        ASSERT_TRUE(s.open(path));
        s.setBool("GameLaunch", true);
        s.setBool("isLockedView3", false);
        s.setInt("MyMultiLanguageID", -17);
        s.setFloat("Scale_Ratio", 1.0f);
        s.setFloat("AdScaleRatio", 0.82f);
        s.setInt("a <odd> & \"key\"\twith\ttabs", 5);
        s.setInt("   ", 6);
        ASSERT_TRUE(s.flush());
    }
    const std::string text = readFile(path);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(text.find("<key>GameLaunch</key>\n\t<true/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>Scale_Ratio</key>\n\t<real>1</real>"), std::string::npos) << text;
    EXPECT_NE(text.find("<integer>-17</integer>"), std::string::npos) << text;

    Settings t;
    ASSERT_TRUE(t.open(path));
    EXPECT_TRUE(t.getBool("GameLaunch"));
    EXPECT_TRUE(t.has("isLockedView3"));
    EXPECT_FALSE(t.getBool("isLockedView3"));
    EXPECT_EQ(t.getInt("MyMultiLanguageID"), -17);
    EXPECT_EQ(t.getFloat("Scale_Ratio"), 1.0f);
    EXPECT_EQ(t.getFloat("AdScaleRatio"), 0.82f);
    EXPECT_EQ(t.getInt("a <odd> & \"key\"\twith\ttabs"), 5);
    EXPECT_EQ(t.getInt("   "), 6);
    // Nothing but the store itself is left in the folder.
    EXPECT_EQ(listDir(dir + "/store"), storeFiles());
}

TEST_F(SettingsFile, FloatsAndIntegersReadBackBitExact) {
    // These values are picked for their edges: negative zero, subnormals down to the smallest one,
    // both extremes, both infinities and the neighbour of 1. 16777217 is one more than a float can
    // hold exactly and is already rounded to 16777216 here, so that is what must come back.
    const float floats[] = {0.1f, 1.0f / 3, 0.82f, 0.85f, -0.0f, FLT_MIN, FLT_MIN / 8 /* subnormal */,
                            FLT_MAX, -FLT_MAX, 16777217.0f, std::nextafter(1.0f, 2.0f), 1e-45f,
                            INFINITY, -INFINITY, 123456.789f};
    const int ints[] = {0, 1, -1, INT32_MAX, INT32_MIN};
    {
        Settings s;
        ASSERT_TRUE(s.open(path));
        // Numbered keys (f0, f1, i0 and so on) let the reading loops below find each value by its
        // index.
        for (size_t i = 0; i < std::size(floats); ++i) s.setFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) s.setInt("i" + std::to_string(i), ints[i]);
        ASSERT_TRUE(s.flush());
    }
    Settings t;
    ASSERT_TRUE(t.open(path));
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(bits(t.getFloat("f" + std::to_string(i))), bits(floats[i])) << floats[i];
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(t.getInt("i" + std::to_string(i)), ints[i]);
}

TEST_F(SettingsFile, DamagedFilesStartEmptyAndAreKeptAsideWithoutOverwriting) {
    ASSERT_EQ(mkdir((dir + "/store").c_str(), 0755), 0);
    const std::string good = Settings::serialize({{"GameLaunch", true}, {"Scale_Ratio", 1.0f}});
    // One file cut in half, one that is not XML and one with no bytes at all. An existing empty
    // file is treated as damage, unlike a missing one.
    const std::string damaged[] = {good.substr(0, good.size() / 2), "garbage\x01\xff", ""};
    for (size_t round = 0; round < std::size(damaged); ++round) {
        { std::ofstream(path, std::ios::binary) << damaged[round]; }
        // Cleared each round, so the count below covers this opening alone.
        logs.clear();
        Settings s;
        ASSERT_TRUE(s.open(path));
        EXPECT_FALSE(s.has("GameLaunch"));
        ASSERT_EQ(logs.size(), 1u) << "round " << round;
        EXPECT_NE(logs[0].find(path), std::string::npos) << logs[0];
        // The number rises with each damaged file: round 0 gives ".corrupt-1" and round 2 gives
        // ".corrupt-3".
        const std::string aside = path + ".corrupt-" + std::to_string(round + 1);
        EXPECT_NE(logs[0].find(aside), std::string::npos) << logs[0];
        // The damaged file is moved, not copied, so the path is free for the new store.
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(readFile(aside), damaged[round]) << "round " << round;
        // The new store is written normally next to the kept copy.
        s.setBool("GameLaunch", true);
        // This leaves a good file, which the next round overwrites with the next kind of damage.
        ASSERT_TRUE(s.flush());
    }
    // Earlier copies were never replaced.
    EXPECT_EQ(readFile(path + ".corrupt-1"), damaged[0]);
    Settings t;
    ASSERT_TRUE(t.open(path));
    EXPECT_TRUE(t.getBool("GameLaunch"));
}

TEST_F(SettingsFile, FailedFlushReportsFailureWithOneLogLine) {
    Settings s;
    ASSERT_TRUE(s.open(path));
    s.setInt("k", 1);
    // A folder where the file should go: the rename over it cannot succeed,
    // even for a privileged user.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    logs.clear();
    EXPECT_FALSE(s.flush());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(path), std::string::npos) << logs[0];
    EXPECT_EQ(listDir(dir + "/store"), storeFiles()) << "temporary file removed";
}

// Full disks, read-only folders and folders where the file should be are
// asked again at every setting: one line when writing starts failing, one
// when it works again, and the file on disk is never the worse for it.
TEST_F(SettingsFile, AStoreThatCannotBeWrittenSaysSoOnceAndAgainWhenItWorks) {
    Settings s;
    const std::string before = storeOneKey(s);

    // The disk is full: every write fails.
    struct FullDisk : eng::SettingsIo {
        long write(int, const void*, size_t) override {
            errno = ENOSPC;
            return -1;
        }
    } full;
    s.setIo(&full);
    logs.clear();
    for (int i = 0; i < 800; ++i) {
        s.setInt("k", i + 2);
        EXPECT_FALSE(s.flush());
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(strerror(ENOSPC)), std::string::npos) << logs[0];
    EXPECT_EQ(readFile(path), before) << "the old file is whole";
    EXPECT_EQ(listDir(dir + "/store"), storeFiles()) << "no leftovers";

    s.setIo(nullptr);
    ASSERT_TRUE(s.flush());
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[1].find("works again"), std::string::npos) << logs[1];
    Settings t;
    ASSERT_TRUE(t.open(path));
    EXPECT_EQ(t.getInt("k"), 801);

    // A folder where the file should be, then gone again.
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(s.flush());
    EXPECT_EQ(logs.size(), 3u);
    ASSERT_EQ(rmdir(path.c_str()), 0);
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(logs.size(), 4u);
}

// A flush of the very bytes this run last made durable, to the very same
// file, writes nothing (a launch flushes three values that are already
// there); any other writer's file, an edit, a failed flush or a reopened
// store is written again in full.
TEST_F(SettingsFile, AFlushWithNothingNewWritesNothingUnlessTheFileChangedHands) {
    CountingIo io;
    Settings s;
    ASSERT_TRUE(s.open(path));
    s.setIo(&io);
    s.setInt("k", 1);
    ASSERT_TRUE(s.flush());
    // Setting the same value again is not a change, so the flushes that follow have nothing to
    // write.
    s.setInt("k", 1);
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(io.creates, 1);
    EXPECT_EQ(io.fsyncs, 1);

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // Each step should cause exactly one write at the next flush and none at the one after. The
    // first sets k to 2, and the later ones leave that value in memory, so the reread expects 2
    // each time.
    const std::vector<Step> steps = {
        {"a new value", [&] { s.setInt("k", 2); }},
        {"another copy of the game wrote its own file", [&] {
             // The contents are identical but the rename puts a different file at the path, so
             // comparing bytes would not reveal this change.
             std::ofstream(path + ".other") << readFile(path);
             ASSERT_EQ(rename((path + ".other").c_str(), path.c_str()), 0);
         }},
        {"the file was edited in place", [&] { std::ofstream(path, std::ios::app) << " "; }},
        {"the file was removed", [&] { ASSERT_EQ(unlink(path.c_str()), 0); }},
        {"the store was opened again", [&] { ASSERT_TRUE(s.open(path)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = io.creates;
        step.act();
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(io.creates, before + 1);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(io.creates, before + 1) << "and then it is on disk";
        Settings t;
        ASSERT_TRUE(t.open(path));
        EXPECT_EQ(t.getInt("k"), 2);
    }

    // A flush that failed proved nothing: the same bytes are tried again.
    s.setInt("k", 3);
    // The file is created and written, and the failure comes at the sync. The store must not
    // remember these bytes as durable, or the retry below would be skipped.
    io.failSync = true;
    EXPECT_FALSE(s.flush());
    io.failSync = false;
    const int before = io.creates;
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(io.creates, before + 1);
    s.setIo(nullptr);
}

// The launch's flushes are gathered into one write once its first frame is
// done: until then the file from before stays on disk, whole; after it,
// flushes write at once again. Nothing asked, nothing written; a store
// opened meanwhile first writes the one before it.
TEST_F(SettingsFile, DeferredFlushesAreOneWriteAtTheirEnd) {
    Settings s;
    const std::string before = storeOneKey(s);
    CountingIo io;
    s.setIo(&io);
    s.deferFlushes();
    // Each flush answers true while nothing is written, so during deferral that answer means the
    // request was accepted and not that the data is on disk.
    for (const char* key : {"GameLaunch", "Ad_Gravity_Bottom"}) {
        s.setBool(key, true);
        EXPECT_TRUE(s.flush());
    }
    s.setFloat("Scale_Ratio", 1.0f);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(io.creates, 0);
    EXPECT_EQ(readFile(path), before);

    // Three flushes were asked for and one file is created and synced, holding all the values,
    // including the k from before.
    EXPECT_TRUE(s.endDeferredFlushes());
    EXPECT_EQ(io.creates, 1);
    EXPECT_EQ(io.fsyncs, 1);
    Settings reread;
    ASSERT_TRUE(reread.open(path));
    EXPECT_EQ(reread.getInt("k"), 1);
    EXPECT_TRUE(reread.getBool("GameLaunch") && reread.getBool("Ad_Gravity_Bottom"));
    EXPECT_EQ(reread.getFloat("Scale_Ratio"), 1.0f);

    s.setInt("k", 2);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(io.creates, 2) << "written at once after the end";
    s.deferFlushes();
    // Ending with no flush requested counts as success and does no work.
    EXPECT_TRUE(s.endDeferredFlushes());
    EXPECT_EQ(io.creates, 2) << "no flush asked for, none made";

    // A gathered write that fails is a failed flush, said once.
    s.deferFlushes();
    s.setInt("k", 3);
    // The failure cannot show here, because the write has not been tried. It surfaces in the
    // result of endDeferredFlushes().
    EXPECT_TRUE(s.flush());
    io.failSync = true;
    logs.clear();
    EXPECT_FALSE(s.endDeferredFlushes());
    EXPECT_EQ(logs.size(), 1u);
    io.failSync = false;

    s.deferFlushes();
    s.setInt("k", 4);
    EXPECT_TRUE(s.flush());
    // Opening another path while a flush is waiting would lose k = 4, so the store must write the
    // old file before it switches.
    ASSERT_TRUE(s.open(dir + "/other.plist"));
    EXPECT_NE(readFile(path).find("<integer>4</integer>"), std::string::npos) << readFile(path);
    // io is declared after the store and therefore destroyed before it, so the store must let go
    // of it here.
    s.setIo(nullptr);
}

// A store that is a symbolic link (a chain of them, or one to a file not
// made yet) is written where the link leads, so it is never split in two.
TEST_F(SettingsFile, AStoreThatIsALinkIsWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link -> where it points
        std::string target;
        bool targetExists;
    };
    const std::string real = dir + "/real";
    const Case cases[] = {
        {"link", {{path, real + "/settings.plist"}}, real + "/settings.plist", true},
        {"relative link", {{path, "../real/settings.plist"}}, real + "/settings.plist", true},
        {"chain", {{path, dir + "/store/hop"}, {dir + "/store/hop", real + "/settings.plist"}},
         real + "/settings.plist", true},
        {"link to nothing yet", {{path, real + "/new.plist"}}, real + "/new.plist", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(system(("rm -rf '" + dir + "/store' '" + real + "' && mkdir -p '" + dir + "/store' '" + real + "'").c_str()), 0);
        if (c.targetExists) {
            Settings first;
            ASSERT_TRUE(first.open(c.target));
            first.setInt("old", 1);
            ASSERT_TRUE(first.flush());
        }
        for (const auto& [link, to] : c.links) ASSERT_EQ(symlink(to.c_str(), link.c_str()), 0);
        for (int round = 0; round < 2; ++round) {
            Settings s;
            ASSERT_TRUE(s.open(path));
            EXPECT_EQ(s.getInt("old"), c.targetExists ? 1 : 0);
            s.setInt("round", round + 1);
            ASSERT_TRUE(s.flush());
            struct stat st {};
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
            Settings t;
            ASSERT_TRUE(t.open(c.target));
            EXPECT_EQ(t.getInt("round"), round + 1) << "the target has what was written";
        }
        EXPECT_EQ(listDir(real), storeFiles(fs_basename(c.target)));
    }
}

// The temporary file is made fresh: a link planted under its name is not
// followed, so the file it points to is not overwritten.
TEST_F(SettingsFile, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
    Settings s;
    ASSERT_TRUE(s.open(path));
    const std::string victim = dir + "/victim.txt";
    { std::ofstream(victim) << "keep me"; }
    const std::string temp = path + ".tmp-" + std::to_string(getpid());
    ASSERT_EQ(symlink(victim.c_str(), temp.c_str()), 0);
    s.setInt("k", 3);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(readFile(victim), "keep me");
    Settings t;
    ASSERT_TRUE(t.open(path));
    EXPECT_EQ(t.getInt("k"), 3);
    EXPECT_EQ(listDir(dir + "/store"), storeFiles());
}

// Under a file-size limit the write fails with EFBIG instead of the signal
// killing the game; the store says so and the old file stays whole.
TEST_F(SettingsFile, AFileSizeLimitIsAFailedWriteNotADeath) {
    const std::string before = [this] {
        Settings s;
        return storeOneKey(s);
    }();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = before.size() + 10;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        Settings s;
        if (!s.open(path)) _exit(11);
        for (int i = 0; i < 20; ++i) s.setInt("key number " + std::to_string(i), i);
        if (s.flush()) _exit(12);
        if (s.getInt("key number 7") != 7) _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(listDir(dir + "/store"), storeFiles());
}

// A device, a FIFO or a socket named as the store is read as empty and never
// written: as root, a rename over it would turn it into a plain file.
TEST_F(SettingsFile, AStoreThatIsNotARegularFileIsReadAsEmptyAndNeverWritten) {
    ASSERT_EQ(mkdir((dir + "/store").c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::function<bool()> make;
        mode_t type;
    };
    const Case cases[] = {
        {"device", [&] { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, S_IFCHR},
        {"FIFO", [&] { return mkfifo(path.c_str(), 0644) == 0; }, S_IFIFO},
        {"socket", [&] {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
             const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
             close(fd);
             return ok;
         }, S_IFSOCK},
        {"link to a FIFO", [&] {
             return mkfifo((dir + "/fifo").c_str(), 0644) == 0 && symlink("../fifo", path.c_str()) == 0;
         }, S_IFIFO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system(("rm -rf '" + dir + "/store' '" + dir + "/fifo' && mkdir '" + dir + "/store'").c_str()), 0);
        if (!c.make()) {
            ASSERT_EQ(errno, EPERM) << strerror(errno);  // mknod needs root
            continue;
        }
        logs.clear();
        Settings s;
        EXPECT_TRUE(s.open(path));  // a FIFO nobody writes to must not hold it up
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("not a regular file"), std::string::npos) << logs[0];
        EXPECT_FALSE(s.has("GameLaunch"));
        s.setBool("GameLaunch", true);
        EXPECT_FALSE(s.flush());
        EXPECT_FALSE(s.endDeferredFlushes() && s.flush());
        EXPECT_TRUE(s.getBool("GameLaunch")) << "the run goes on with what it set";
        EXPECT_EQ(logs.size(), 1u) << logs.back();
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << "still what it was";
        EXPECT_EQ(listDir(dir + "/store"), std::vector<std::string>{"settings.plist"}) << "nothing set aside or added";
    }
}

// A store that cannot be read is never replaced, whatever is set: it may hold
// progress the user can still get back.
TEST_F(SettingsFile, AStoreThatCannotBeReadIsNeverReplaced) {
    ASSERT_EQ(mkdir((dir + "/store").c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string progress = Settings::serialize({{"isLockedView3", false}, {"isLockedView5", false}});
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"no permission", [&] {
             std::ofstream(path, std::ios::binary) << progress;
             ASSERT_EQ(chmod(path.c_str(), 0), 0);
         }},
        {"a loop of links", [&] {
             ASSERT_EQ(symlink("loop", path.c_str()), 0);
             ASSERT_EQ(symlink("settings.plist", (dir + "/store/loop").c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system(("rm -rf '" + dir + "/store' && mkdir -m 777 '" + dir + "/store'").c_str()), 0);
        c.make();
        const std::vector<std::string> before = listDir(dir + "/store");
        // Root reads anything: the user without the right is another one.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            Settings s;
            const bool opened = s.open(path);
            const bool readable = access(path.c_str(), R_OK) == 0;
            if (opened && !readable) _exit(11);
            if (readable) _exit(0);  // nothing to show here
            s.setBool("isLockedView7", false);
            if (s.flush()) _exit(12);
            if (s.endDeferredFlushes() && s.flush()) _exit(13);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(listDir(dir + "/store"), before) << "nothing replaced, added or set aside";
        if (std::string(c.what) == "no permission") {
            ASSERT_EQ(chmod(path.c_str(), 0644), 0);
            EXPECT_EQ(readFile(path), progress);
        }
    }
}

// Keys of a type the store does not read (a newer game's, the host's) are
// kept as they are; the rest of the file is read, not thrown away.
TEST_F(SettingsFile, KeysOfUnknownTypesAreKeptAndTheRestIsRead) {
    ASSERT_EQ(mkdir((dir + "/store").c_str(), 0755), 0);
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>GameLaunch</key><false/>\n"
        "\t<key>isLockedView3</key><false/>\n\t<key>isLockedView5</key><false/>\n\t<key>isLockedView9</key><false/>\n"
        "\t<key>FutureKey</key><string>x</string>\n"
        "\t<key>When</key><date>2027-01-04T12:00:00Z</date>\n"
        "\t<key>Huge</key><real>1e300</real>\n"
        "</dict>\n</plist>\n";
    { std::ofstream(path, std::ios::binary) << file; }
    Settings s;
    ASSERT_TRUE(s.open(path));
    EXPECT_TRUE(logs.empty()) << logs.front();
    for (const char* k : {"isLockedView3", "isLockedView5", "isLockedView9"}) {
        EXPECT_TRUE(s.has(k)) << k;
        EXPECT_FALSE(s.getBool(k)) << k;
    }
    EXPECT_EQ(s.getFloat("Huge"), 0.0f) << "kept, not read";
    s.setBool("GameLaunch", true);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(listDir(dir + "/store"), storeFiles()) << "nothing set aside";
    const std::string after = readFile(path);
    for (const char* part : {"<key>FutureKey</key>\n\t<string>x</string>", "<date>2027-01-04T12:00:00Z</date>",
                             "<real>1e300</real>", "<key>isLockedView9</key>\n\t<false/>"})
        EXPECT_NE(after.find(part), std::string::npos) << part << " in\n" << after;
}

// A link whose target is damaged: the target is set aside and written anew,
// through the link, which stays.
TEST_F(SettingsFile, ADamagedTargetOfALinkIsSetAsideAndTheLinkKept) {
    ASSERT_EQ(system(("mkdir -p '" + dir + "/store' '" + dir + "/real'").c_str()), 0);
    const std::string target = dir + "/real/settings.plist";
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>a</key>";
    { std::ofstream(target, std::ios::binary) << damaged; }
    ASSERT_EQ(symlink("../real/settings.plist", path.c_str()), 0);
    Settings s;
    ASSERT_TRUE(s.open(path));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("settings.plist.corrupt-1"), std::string::npos) << logs[0];
    EXPECT_EQ(readFile(target + ".corrupt-1"), damaged);
    s.setInt("k", 5);
    ASSERT_TRUE(s.flush());
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(listDir(dir + "/store"), std::vector<std::string>{"settings.plist"});
    Settings t;
    ASSERT_TRUE(t.open(target));
    EXPECT_EQ(t.getInt("k"), 5);
}

// A rewritten store keeps the mode of the file it replaces.
TEST_F(SettingsFile, ARewrittenStoreKeepsItsMode) {
    for (mode_t mode : {0600, 0640, 0444, 0664}) {
        SCOPED_TRACE(mode);
        Settings s;
        storeOneKey(s);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        Settings t;
        ASSERT_TRUE(t.open(path));
        t.setInt("k", static_cast<int>(mode));
        ASSERT_TRUE(t.flush());
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// Two stores on one file, each set its own keys: a flush takes in what the
// other wrote since, and a level once opened stays open.
TEST_F(SettingsFile, AFlushTakesInWhatAnotherStoreWroteAndProgressOnlyMovesOn) {
    Settings a, b;
    ASSERT_TRUE(a.open(path));
    a.setBool("isLockedView5", true);
    a.setInt("shared", 1);
    ASSERT_TRUE(a.flush());
    ASSERT_TRUE(b.open(path));
    b.setBool("isLockedView3", false);
    b.setBool("isLockedView5", false);
    b.setInt("theirs", 7);
    ASSERT_TRUE(b.flush());
    a.setBool("GameLaunch", true);
    a.setBool("isLockedView5", true);  // stale: the other one opened it meanwhile
    a.setInt("shared", 2);
    ASSERT_TRUE(a.flush());
    EXPECT_EQ(a.getInt("theirs"), 7) << "reads see the other writer";
    Settings c;
    ASSERT_TRUE(c.open(path));
    EXPECT_TRUE(c.has("isLockedView3"));
    EXPECT_FALSE(c.getBool("isLockedView3"));
    EXPECT_FALSE(c.getBool("isLockedView5")) << "a lock never comes back once opened";
    EXPECT_TRUE(c.getBool("GameLaunch"));
    EXPECT_EQ(c.getInt("theirs"), 7);
    EXPECT_EQ(c.getInt("shared"), 2) << "the later writer of a key wins";
}

// Many processes flushing one store at once, each its own keys many times:
// none is lost.
TEST_F(SettingsFile, ManyProcessesFlushingOneStoreLoseNothing) {
    constexpr int kWriters = 12, kFlushes = 15;
    ASSERT_EQ(mkdir((dir + "/store").c_str(), 0755), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Settings s;
            if (!s.open(path)) _exit(2);
            for (int i = 0; i < kFlushes; ++i) {
                s.setInt("writer" + std::to_string(w) + "-" + std::to_string(i), i);
                if (!s.flush()) _exit(3);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Settings s;
    ASSERT_TRUE(s.open(path));
    int missing = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kFlushes; ++i) missing += !s.has("writer" + std::to_string(w) + "-" + std::to_string(i));
    EXPECT_EQ(missing, 0);
}

TEST_F(SettingsFile, LeftoverTemporaryFilesOfDeadProcessesAreRemoved) {
    ASSERT_EQ(mkdir((dir + "/store").c_str(), 0755), 0);
    // The child exits at once and serves just to supply a process id that is no longer in use.
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    // Until it is waited for, a finished child still occupies its id and could pass for a living
    // process.
    waitpid(child, &status, 0);
    const std::string dead = path + ".tmp-" + std::to_string(child);
    const std::string alive = path + ".tmp-1";  // init never dies
    { std::ofstream(dead) << "half a fil"; }
    { std::ofstream(alive) << "busy"; }
    Settings s;
    ASSERT_TRUE(s.open(path));
    EXPECT_FALSE(exists(dead));
    // A file that belongs to a running process may still be in use, so it must be left alone.
    EXPECT_TRUE(exists(alive));
}

TEST_F(SettingsFile, SetsAndFlushesAreTraced) {
    std::vector<eng::TraceEvent> events;
    // The sink refers to the local vector, so it is removed before the first assertion that could
    // leave the test early.
    int sink = eng::addTraceSink([&](const eng::TraceEvent& e) { events.push_back(e); });
    Settings s;
    ASSERT_TRUE(s.open(path));
    s.setBool("GameLaunch", true);
    s.setInt("MyMultiLanguageID", 4);
    s.setFloat("Scale_Ratio", 0.5f);
    s.flush();
    eng::removeTraceSink(sink);
    // Three sets and one flush make four events, so opening the store adds none. A bool is traced
    // as the number 1.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].event, "setting");
    EXPECT_EQ(events[0].str("key"), "GameLaunch");
    EXPECT_EQ(events[0].num("value"), 1);
    EXPECT_EQ(events[1].num("value"), 4);
    EXPECT_EQ(events[2].str("key"), "Scale_Ratio");
    // 0.5 is exact both as a float and as a double, so plain equality works.
    EXPECT_EQ(events[2].num("value"), 0.5);
    EXPECT_EQ(events[3].event, "flush");
}

TEST(Settings, InMemoryStoreWritesNothing) {
    Settings s;
    s.openInMemory();
    s.setInt("x", 3);
    // With no path there is nothing to write, and flush() still reports success, so callers need
    // no special case.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.getInt("x"), 3);
    EXPECT_TRUE(s.path().empty());
    s.clear();
    EXPECT_FALSE(s.has("x"));
}

TEST(Settings, ReadingWithAnotherTypeConvertsSafely) {
    Settings s;
    s.openInMemory();
    // Casting a float outside the int range, or NaN, is undefined in C++, so getInt() has to check
    // first: 1e30 is held at the largest int and NaN becomes 0.
    s.setFloat("big", 1e30f);
    s.setFloat("nan", NAN);
    s.setInt("n", 2);
    s.setBool("b", true);
    EXPECT_EQ(s.getInt("big"), INT32_MAX);
    EXPECT_EQ(s.getInt("nan"), 0);
    EXPECT_EQ(s.getFloat("n"), 2.0f);
    EXPECT_TRUE(s.getBool("n"));
    EXPECT_EQ(s.getInt("b"), 1);
}

// Only a file that is not a settings file is refused; a value the store does
// not read (another type, a number beyond its range) is kept as written.
TEST(Settings, ParseRefusesOnlyWhatIsNotASettingsFileAndKeepsUnknownValues) {
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        const char* kept;  // the XML kept for key "a", or null where "a" is read
    };
    const Case cases[] = {
        {"flat", head + "<dict><key>a</key><true/><key>b</key><integer>3</integer><key>c</key><real>0.5</real></dict></plist>", true, nullptr},
        {"empty dict", head + "<dict/></plist>", true, nullptr},
        {"string value", head + "<dict><key>a</key><string>x &amp; y</string></dict></plist>", true, "<string>x &amp; y</string>"},
        {"blank string", head + "<dict><key>a</key><string>  </string></dict></plist>", true, "<string>  </string>"},
        {"date", head + "<dict><key>a</key><date>2027-01-04T12:00:00Z</date></dict></plist>", true, "<date>2027-01-04T12:00:00Z</date>"},
        {"nested dict", head + "<dict><key>a</key><dict><key>x</key><array><integer>1</integer></array></dict></dict></plist>", true,
         "<dict><key>x</key><array><integer>1</integer></array></dict>"},
        {"int too big", head + "<dict><key>a</key><integer>2147483648</integer></dict></plist>", true, "<integer>2147483648</integer>"},
        {"real garbage", head + "<dict><key>a</key><real>1.5x</real></dict></plist>", true, "<real>1.5x</real>"},
        {"real overflow", head + "<dict><key>a</key><real>1e999</real></dict></plist>", true, "<real>1e999</real>"},
        {"array root", head + "<array/></plist>", false, nullptr},
        {"no plist", "<dict/>", false, nullptr},
        {"dangling key", head + "<dict><key>a</key></dict></plist>", false, nullptr},
        {"value without key", head + "<dict><true/></dict></plist>", false, nullptr},
        {"truncated", head + "<dict><key>a</key><true/>", false, nullptr},
    };
    for (const Case& c : cases) {
        std::map<std::string, Settings::Value> out;
        std::string err;
        EXPECT_EQ(Settings::parse(c.text, out, err), c.ok) << c.what << ": " << err;
        if (!c.ok) EXPECT_FALSE(err.empty()) << c.what;
        if (!c.kept) continue;
        auto* kept = std::get_if<Settings::Kept>(&out["a"]);
        ASSERT_NE(kept, nullptr) << c.what;
        EXPECT_EQ(kept->xml, c.kept) << c.what;
        // Written back as it was, and read back the same.
        std::map<std::string, Settings::Value> again;
        ASSERT_TRUE(Settings::parse(Settings::serialize(out), again, err)) << c.what << ": " << err;
        EXPECT_EQ(again, out) << c.what;
    }
}

TEST(Settings, DefaultPathFollowsTheEnvironment) {
    // The set flag separates a variable that was empty from one that did not exist, so each can be
    // restored as it was.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"BB_SETTINGS", "", false}, {"XDG_DATA_HOME", "", false}, {"HOME", "", false}};
    for (auto& s : saved)
        if (const char* v = getenv(s.name)) s.value = v, s.set = true;

    // The steps climb in priority: HOME is the base, an absolute XDG_DATA_HOME replaces it, and
    // BB_SETTINGS overrides both and names the file itself. A relative XDG_DATA_HOME is passed
    // over.
    setenv("HOME", "/home/kid", 1);
    unsetenv("BB_SETTINGS");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Settings::defaultPath(), "/home/kid/.local/share/bright-beaker-playroom/settings.plist");
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(Settings::defaultPath(), "/home/kid/.local/share/bright-beaker-playroom/settings.plist");
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(Settings::defaultPath(), "/data/bright-beaker-playroom/settings.plist");
    setenv("BB_SETTINGS", "/elsewhere/s.plist", 1);
    EXPECT_EQ(Settings::defaultPath(), "/elsewhere/s.plist");

    for (auto& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
}
