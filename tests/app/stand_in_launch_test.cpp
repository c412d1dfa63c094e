// The application launched on the stand-in service with its demo data, started in-process on a new
// store: the guide already seen and a branch site stored, it opens on the tab bar and the home tab
// shows that site's ads, video resumes and companies.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/HomeReady.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "browse/HomeViews.h"
#include "browse/RootViewController.h"
#include "core/InitData.h"
#include "frame/Carousel.h"
#include "media/Engine.h"
#include "service/Service.h"
#include "support/StandIn.h"
#include "support/TempFolder.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

namespace fs = std::filesystem;

extern "C" char** environ;

// Runs a program with these extra environment entries; its standard output and exit status.
struct ProgramRun {
    std::string out;
    int status = -1;
};
// `onOutput`, when given, sees the output so far after each read, with the program still running.
ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                      const std::function<void(pid_t, const std::string&)>& onOutput = {}) {
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int pipeFds[2];
    ProgramRun run;
    if (::pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
            run.out.append(buffer, size_t(n));
            if (onOutput) onOutput(child, run.out);
        }
        ::waitpid(child, &run.status, 0);
    }
    ::close(pipeFds[0]);
    return run;
}

class StandInLaunchTest : public apptest::AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        standIn_ = std::make_unique<testsupport::StandIn>(fs::path(),
                                                          testsupport::StandInOptions{.clock = std::nullopt});
        folder_ = standIn_->folder();
    }
    void TearDown() override {
        AppFixture::TearDown();
        standIn_.reset();
    }

    std::vector<std::string> column(const std::string& sql) const { return standIn_->column(sql); }
    // The caption on a home place (the label that is not the button's title).
    static std::string caption(ui::Button* place) {
        std::vector<ui::Label*> labels;
        if (place) ui::collectViews(*place, labels);
        for (ui::Label* label : labels)
            if (label != &place->titleLabel()) return label->text();
        return "(none)";
    }

    // Stores the guide as seen and this site in the settings of the data folder `data`.
    static void storeLaunchSettings(const fs::path& data, const T_Subsite& site) {
        const fs::path current = base::paths::dataFolder();
        base::paths::setDataFolder(data);
        base::settings().set("welcome", "YES");
        InitData::setSubsite(site);
        base::paths::setDataFolder(current);
    }

    fs::path folder_;
    std::unique_ptr<testsupport::StandIn> standIn_;
};

TEST_F(StandInLaunchTest, OpensOnTheHomeTabWithTheStoredSitesSeededData) {
    T_Subsite site;
    site.s_id = 5;
    site.s_sitename = "上海";
    storeLaunchSettings(base::paths::dataFolder(), site);
    launchApp();

    EXPECT_EQ(alertMessage(), "");
    ASSERT_NE(tabs(), nullptr);
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    for (const char* title : {"首页", "职位", "闲余", "我的"}) EXPECT_TRUE(shows(title)) << title;
    auto* home = topOf<RootViewController>(0);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->sourceDict());
    EXPECT_TRUE(homeTabShowsData(*app));
    ASSERT_NE(homeviews::siteButton(), nullptr);
    EXPECT_EQ(homeviews::siteButton()->currentTitle(), "上海");  // the stored site, 5

    // The stored site's ads, in their order (not those of the default site).
    const auto ads =
        column("SELECT img_path FROM ad WHERE subsite_id = 5 AND kind = 'carousel' ORDER BY ord, id");
    ASSERT_GE(ads.size(), 2u);
    const auto& shown = homeviews::carousel(*home)->imageUrlArray();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), ads.size());
    for (size_t i = 0; i < ads.size(); ++i) EXPECT_TRUE(shown->at(i).ends_with(ads[i])) << shown->at(i);

    // Its three newest video resumes and two of its companies, on their places.
    const auto videos = column(
        "SELECT fullname FROM resume WHERE display = 1 AND video <> '' AND subsite_id = 5 "
        "ORDER BY refreshtime DESC, id DESC LIMIT 3");
    ASSERT_EQ(videos.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto* place = dynamic_cast<ui::Button*>(tagged(1000 + i, homeviews::page(*home)));
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(place->isEnabled());
        EXPECT_TRUE(caption(place).starts_with(videos[size_t(i)])) << caption(place);
    }
    const auto names = column("SELECT companyname FROM company WHERE district = 5");
    const std::set<std::string> companies(names.begin(), names.end());
    for (int tag : {2000, 2001}) {
        auto* place = dynamic_cast<ui::Button*>(tagged(tag, homeviews::page(*home)));
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(companies.count(caption(place))) << caption(place);
    }
}

// The program run for a picture, asked for the home-ready mark: one line once the home tab has its
// data, and the picture written as without it.
TEST_F(StandInLaunchTest, ProgramPrintsTheHomeReadyMarkOnceAndStillWritesThePicture) {
    const fs::path xdg = folder_ / "xdg";
    storeLaunchSettings(xdg / "kelvaro", RootViewController::defaultSubsite());
    const fs::path picture = folder_ / "home.png";
    const ProgramRun run =
        runProgram({KELVARO_PROGRAM, "--service", standIn_->baseUrl(), "--screenshot", picture},
                   {"XDG_DATA_HOME=" + xdg.string(), std::string(kHomeReadyMarkVariable) + "=1"});
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.out, "home ready\n");
    EXPECT_GT(fs::file_size(picture), 0u);
}

// The program starts without the libraries the home tab does not use: at the home-ready mark neither
// FFmpeg nor the media module (which sits next to the program, where it is looked for first) is
// mapped, nor SDL and what it brings (no window, no sound yet), nor libxml2 (no web page read).
TEST_F(StandInLaunchTest, ProgramReachesTheHomeTabWithoutTheLibrariesItDoesNotUse) {
    EXPECT_TRUE(fs::exists(fs::path(KELVARO_PROGRAM).parent_path() / media::detail::kEngineModuleName));
    const fs::path xdg = folder_ / "xdg";
    storeLaunchSettings(xdg / "kelvaro", RootViewController::defaultSubsite());
    std::string maps;
    const ProgramRun run =
        runProgram({KELVARO_PROGRAM, "--service", standIn_->baseUrl(), "--screenshot", folder_ / "home.png"},
                   {"XDG_DATA_HOME=" + xdg.string(), std::string(kHomeReadyMarkVariable) + "=1"},
                   [&](pid_t child, const std::string& out) {
                       if (maps.empty() && out.find("home ready\n") != std::string::npos) {
                           std::ifstream in("/proc/" + std::to_string(child) + "/maps");
                           maps.assign(std::istreambuf_iterator<char>(in), {});
                       }
                   });
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    ASSERT_FALSE(maps.empty());
    EXPECT_NE(maps.find("libcairo"), std::string::npos);  // what the home tab does need
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswscale", "libavdevice",
                                media::detail::kEngineModuleName, "libSDL2", "libasound", "libpulse",
                                "libwayland", "libxml2", "libicu"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
    }
}

}  // namespace
