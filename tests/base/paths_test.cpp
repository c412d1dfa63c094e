/*
 * Checks where the path helpers place data and resources, and how the reachability answer can be
 * replaced. These settings are process-wide, so the tests put the defaults back: the Environment
 * guard does it for variables and the data folder, and the other tests reset by passing an empty
 * path or nullptr.
 */
#include "base/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/Reachability.h"

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the previous values back.
class Environment {
  public:
    ~Environment() {
        // No saved value means the variable was unset before, which is not the same as empty, so
        // it is removed instead of being set to "".
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        // Also drops a data folder chosen by the test, even when an assertion left it early.
        base::paths::setDataFolder({});
    }
    void set(const std::string& name, const char* value) {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Paths, DefaultDataFolderFollowsTheEnvironmentAndIsNeverRelative) {
    const struct {
        const char* xdg;
        const char* home;
        std::optional<fs::path> expected;  // none: the password database decides
    } cases[] = {
        {"/srv/data", "/home/li", fs::path("/srv/data/kelvaro")},
        {nullptr, "/home/li", fs::path("/home/li/.local/share/kelvaro")},
        {"", "/home/li", fs::path("/home/li/.local/share/kelvaro")},
        {"relative/data", "/home/li", fs::path("/home/li/.local/share/kelvaro")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative-home", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        // Created inside the loop, so each case's variables are restored before the next case
        // begins.
        Environment environment;
        environment.set("XDG_DATA_HOME", c.xdg);
        environment.set("HOME", c.home);
        base::paths::setDataFolder({});
        const fs::path folder = base::paths::dataFolder();
        // When the password database decides, the folder depends on the machine, so being absolute
        // is all that can be checked.
        EXPECT_TRUE(folder.is_absolute()) << folder;
        if (c.expected) EXPECT_EQ(folder, *c.expected);
    }
}

TEST(Paths, HostFolderHoldsDocumentsCachesAndPreferences) {
    Environment environment;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("kelvaro-paths-" + std::to_string(::getpid()));
    // Removing leftovers means the directories found below were created by the calls themselves.
    fs::remove_all(root);
    base::paths::setDataFolder(root);
    EXPECT_EQ(base::paths::dataFolder(), root);
    for (const auto& [folder, name] :
         {std::pair{base::paths::documents(), "Documents"}, std::pair{base::paths::caches(), "Caches"},
          std::pair{base::paths::preferences(), "Preferences"}}) {
        EXPECT_EQ(folder, root / name);
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    fs::remove_all(root);
}

TEST(Paths, ResourcesDefaultToTheSourceTreeAndCanBeMoved) {
    const fs::path standard = base::paths::resources();
    EXPECT_TRUE(standard.is_absolute());
    EXPECT_EQ(standard.filename(), "resources");
    base::paths::setResources("/opt/kelvaro/resources");
    EXPECT_EQ(base::paths::resources(), "/opt/kelvaro/resources");
    base::paths::setResources({});
    EXPECT_EQ(base::paths::resources(), standard);
}

TEST(Reachability, LoopbackByDefaultAndSwitchableInTests) {
    EXPECT_TRUE(base::reachability().networkAvailable());
    EXPECT_TRUE(base::HostReachability("localhost").networkAvailable());

    // The test keeps its own pointer to the installed object, so set(true) changes the global
    // answer without installing it again.
    auto fixed = std::make_shared<base::FixedReachability>(false);
    base::setReachability(fixed);
    EXPECT_FALSE(base::reachability().networkAvailable());
    fixed->set(true);
    EXPECT_TRUE(base::reachability().networkAvailable());
    base::setReachability(nullptr);
    EXPECT_TRUE(base::reachability().networkAvailable());
}

}  // namespace
