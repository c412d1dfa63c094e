#include "base/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "base/Paths.h"

namespace fs = std::filesystem;
using base::Json;
using base::Settings;

namespace {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "kelvaro-settings-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const Json kMember = {{"username", "zhangsan"},
                      {"userpwd", "123456"},
                      {"uid", 42},
                      {"resume", {{"pid", 7}, {"tags", {"java", "会计"}}}}};

TEST(Settings, ValuesSurviveReopeningAndNullIsNotAbsent) {
    TempFolder folder;
    const fs::path file = folder.path() / "settings.json";
    {
        Settings store(file);
        EXPECT_TRUE(store.set("skinColor", "black"));
        EXPECT_TRUE(store.set("count", 12));
        EXPECT_TRUE(store.set("flag", true));
        EXPECT_TRUE(store.set("user", kMember));
        EXPECT_TRUE(store.set("subsite_id", nullptr));  // an archive of nothing
        EXPECT_TRUE(store.set("gone", "x"));
        EXPECT_TRUE(store.remove("gone"));
        EXPECT_TRUE(store.remove("never there"));
    }
    Settings store(file);
    EXPECT_EQ(store.getString("skinColor"), "black");
    EXPECT_EQ(store.getInt("count"), 12);
    EXPECT_EQ(store.getBool("flag"), true);
    EXPECT_EQ(store.get("user"), kMember);

    EXPECT_TRUE(store.contains("subsite_id"));
    ASSERT_TRUE(store.get("subsite_id").has_value());
    EXPECT_TRUE(store.get("subsite_id")->is_null());
    EXPECT_FALSE(store.contains("gone"));
    EXPECT_EQ(store.get("gone"), std::nullopt);
    EXPECT_EQ(store.get("absent"), std::nullopt);

    // Typed reads of values stored as another type follow the text conversions.
    store.set("welcome", "YES");
    store.set("pid", " 15 ");
    EXPECT_EQ(store.getBool("welcome"), true);
    EXPECT_EQ(store.getInt("pid"), 15);
    EXPECT_EQ(store.getString("count"), std::nullopt);
    EXPECT_EQ(store.getInt("user"), std::nullopt);

    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"settings.json"});  // no temporaries
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Every start sets a few values it already stored (the version, the colours): writing them again
// would cost a synced file write each. The file is left alone unless a value changes or an earlier
// write failed.
TEST(Settings, SettingTheValueAKeyAlreadyHoldsWritesOnlyWhatIsNotOnDisk) {
    TempFolder folder;
    const fs::path file = folder.path() / "settings.json";
    {
        Settings store(file);
        ASSERT_TRUE(store.set("version", "v1.0"));
        ASSERT_TRUE(store.set("count", 1));
    }
    Settings store(file);
    std::ofstream(file, std::ios::trunc) << "left by someone else";
    EXPECT_TRUE(store.set("version", "v1.0"));
    EXPECT_TRUE(store.set("count", 1));
    EXPECT_EQ(readFile(file), "left by someone else");
    EXPECT_TRUE(store.set("count", 1.0));  // the same number as another type is a change
    EXPECT_EQ(Settings(file).get("count"), Json(1.0));

    // A write that failed is made by the next set, even of the same value.
    const fs::path blocked = folder.path() / "blocked";
    std::ofstream(blocked) << "a file where the folder should be";
    Settings unsaved(blocked / "settings.json");
    EXPECT_FALSE(unsaved.set("version", "v1.0"));
    fs::remove(blocked);
    EXPECT_TRUE(unsaved.set("version", "v1.0"));
    EXPECT_EQ(Settings(blocked / "settings.json").getString("version"), "v1.0");
}

TEST(Settings, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string cases[] = {
        R"({"user": {"username": "zhangsan", "userpwd": "12)",  // cut off mid-write
        "",
        std::string("\0\0\0\0", 4),
        "[1, 2, 3]",
        "{\"user\": \"\xFF\"}",
        "\"just text\"",
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        TempFolder folder;
        const fs::path file = folder.path() / "settings.json";
        writeFile(file, bytes);

        Settings store(file);
        EXPECT_FALSE(store.contains("user"));
        const auto names = namesIn(folder.path());
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("settings.json.corrupt-", 0), 0u) << names[0];
        EXPECT_EQ(readFile(folder.path() / names[0]), bytes);

        EXPECT_TRUE(store.set("skinColor", "red"));
        EXPECT_EQ(Settings(file).getString("skinColor"), "red");
    }
}

TEST(Settings, ApplicationStoreLivesUnderPreferencesOfTheDataFolder) {
    TempFolder first, second;
    base::paths::setDataFolder(first.path());
    base::settings().set("welcome", "1");
    EXPECT_EQ(base::settings().file(), first.path() / "Preferences" / "settings.json");
    EXPECT_TRUE(fs::exists(first.path() / "Preferences" / "settings.json"));
    EXPECT_FALSE(fs::exists(first.path() / "Documents" / "settings.json"));

    base::paths::setDataFolder(second.path());
    EXPECT_FALSE(base::settings().contains("welcome"));
    base::paths::setDataFolder(first.path());
    EXPECT_EQ(base::settings().getString("welcome"), "1");
    base::paths::setDataFolder({});
}

TEST(Settings, WritesFromManyThreadsAreAllKept) {
    TempFolder folder;
    const fs::path file = folder.path() / "settings.json";
    {
        Settings store(file);
        std::vector<std::thread> threads;
        threads.reserve(6);
        for (int t = 0; t < 6; ++t) {
            threads.emplace_back([&store, t] {
                for (int i = 0; i < 20; ++i) {
                    store.set("k" + std::to_string(t) + "-" + std::to_string(i), i);
                    (void)store.get("k0-0");
                }
            });
        }
        for (auto& thread : threads) thread.join();
    }
    Settings store(file);
    for (int t = 0; t < 6; ++t) {
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(store.getInt("k" + std::to_string(t) + "-" + std::to_string(i)), i);
    }
}

// A record whose payload can be checked against its number; every third one is large, so that a kill
// often lands in the middle of writing it.
Json recordFor(int64_t n) {
    const size_t size = n % 3 == 0 ? 300'000 : 16;
    std::string payload;
    const std::string unit = std::to_string(n) + "|";
    while (payload.size() < size) payload += unit;
    return {{"n", n}, {"payload", payload}};
}

bool consistent(const Json& record) {
    if (!record.is_object() || !record["n"].is_number_integer()) return false;
    return record == recordFor(record["n"].get<int64_t>());
}

TEST(Settings, WriterKilledAtAnyMomentLeavesOldOrNewContent) {
    TempFolder folder;
    const fs::path file = folder.path() / "settings.json";
    Settings(file).set("record", recordFor(0));

    std::mt19937 random(20240105);
    std::uniform_int_distribution<int> pause(0, 40000);  // microseconds
    for (int round = 1; round <= 40; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes for ever; says so once its first write is complete, then is killed at some moment.
            Settings store(file);
            for (int64_t i = 1;; ++i) {
                store.set("record", recordFor(round * 1'000'000 + i));
                if (i == 1 && ::write(ready[1], "w", 1) != 1) ::_exit(1);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // A random moment to kill the writer at, in real time: any moment must leave a whole record.
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        SCOPED_TRACE(round);
        // A damaged file would be moved aside here and the record would be missing.
        Settings reopened(file);
        const auto record = reopened.get("record");
        ASSERT_TRUE(record && consistent(*record));
        EXPECT_EQ((*record)["n"].get<int64_t>() / 1'000'000, round);  // this round's writer got through
        for (const auto& name : namesIn(folder.path())) {
            EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;  // stale temporaries are removed
        }
    }
}

}  // namespace
