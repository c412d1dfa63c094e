#pragma once
// The person's preview and the company's view of a resume on a stack in a tab bar, against the fake
// service: a resume reply built from a few choices, the screens opened as their openers do, and the
// drawing read back as label texts and section title positions.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "employer/Preview2ViewController.h"
#include "frame/Preview1ViewController.h"
#include "frame/VideoPlayerView.h"
#include "support/CentreFixture.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace previewtest {

using base::Json;
using Service = testsupport::Reply;

inline constexpr const char* kNothingLeft = "这个人很懒， 什么也没有留下！";

// A resume whose every section has one entry; callers change or erase members.
inline Json fullResume() {
    return {{"info",
             {{"id", 12},
              {"fullname", "李雷"},
              {"sex_cn", "男"},
              {"age", 24},
              {"education_cn", "本科"},
              {"experience_cn", "2年"},
              {"residence", "上海"},
              {"district_cn", "深圳"},
              {"current_cn", "在职"},
              {"refreshtime", "2026-12-01"},
              {"nature_cn", "全职"},
              {"trade_cn", "会计"},
              {"wage_cn", "3000-5000"},
              {"intention_jobs", "出纳"},
              {"specialty", "踏实"},
              {"video_url", ""},
              {"photo_img", ""}}},
            {"contact", {{"telephone", "13900000000"}, {"email", "a@b.cn"}}},
            {"skill", Json::array({{{"id", 1}, {"skill_name", "钢琴"}, {"skill_desc", "十级"}}})},
            {"education", Json::array({{{"id", 1},
                                        {"startyear", 2001},
                                        {"startmonth", 9},
                                        {"endyear", 2004},
                                        {"endmonth", 7},
                                        {"school", "深大"}}})},
            {"work", Json::array({{{"id", 2},
                                   {"startyear", 2005},
                                   {"startmonth", 1},
                                   {"todate", 1},
                                   {"companyname", "华兴"},
                                   {"jobs", "会计"},
                                   {"achievements", "负责账目"}}})},
            {"training", Json::array({{{"id", 3},
                                       {"startyear", 2006},
                                       {"startmonth", 3},
                                       {"endyear", 2006},
                                       {"endmonth", 6},
                                       {"agency", "新东方"},
                                       {"course", "英语"},
                                       {"description", "口语"}}})}};
}

class PreviewFixture : public centretest::CentreFixture {
  protected:
    // The screen as its opener makes it: the company's view gets the job before the push and the
    // applicant's name after it; both get the resume last. Settled: the load has landed.
    std::shared_ptr<Preview1ViewController> openPreview(bool company, int pid = 12, int jid = 0) {
        auto made = ui::ClassRegistry::make(company ? "Preview2ViewController" : "Preview1ViewController");
        auto screen = std::dynamic_pointer_cast<Preview1ViewController>(made);
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        if (company && jid > 0) dynamic_cast<Preview2ViewController&>(*screen).setJid(jid);
        if (!top()) newStack();
        stack->pushAndDisplayViewController(screen);
        if (company) dynamic_cast<Preview2ViewController&>(*screen).setTitle("李雷");
        screen->setPid(pid);
        settle();
        return screen;
    }
    std::shared_ptr<Preview1ViewController> openWith(bool company, const Json& data, int jid = 0) {
        service.on("show_resume", Service::status(1, data));
        return openPreview(company, 12, jid);
    }

    // The resume's scroll view, filling the screen's view; null while no resume is drawn.
    static ui::ScrollView* scrollOf(Preview1ViewController& screen) {
        for (const auto& view : screen.view()->subviews()) {
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(view.get())) return scroll;
        }
        return nullptr;
    }
    // The video player at the top of the scroll view; null without a video.
    static std::shared_ptr<VideoPlayerView> playerOf(Preview1ViewController& screen) {
        ui::ScrollView* scroll = scrollOf(screen);
        if (!scroll) return nullptr;
        for (const auto& view : scroll->subviews()) {
            if (auto player = std::dynamic_pointer_cast<VideoPlayerView>(view)) return player;
        }
        return nullptr;
    }
    // The view the personal block and the sections are drawn on, under the player when there is one.
    static ui::View* backOf(Preview1ViewController& screen) {
        ui::ScrollView* scroll = scrollOf(screen);
        if (!scroll) return nullptr;
        for (const auto& view : scroll->subviews()) {
            for (const auto& inner : view->subviews()) {
                if (dynamic_cast<ui::Label*>(inner.get())) return view.get();
            }
        }
        return nullptr;
    }
    // The photo beside the name (the placeholder picture until a photo is read).
    static ui::ImageView* photoOf(Preview1ViewController& screen) {
        ui::View* back = backOf(screen);
        if (!back) return nullptr;
        for (const auto& view : back->subviews()) {
            if (auto* photo = dynamic_cast<ui::ImageView*>(view.get())) return photo;
        }
        return nullptr;
    }
    // Whether a resume is drawn: every drawing has the job intention section.
    static bool showsResume(Preview1ViewController& screen) {
        return titled(screen, "  求职意向") != nullptr;
    }

    // How far down the drawing reaches: under its lowest line, the last section's closing gaps (15
    // points, which grow with the company's gaps). For a resume whose last section ends in a line of
    // text.
    static double drawnHeight(Preview1ViewController& screen) {
        double bottom = 0;
        for (ui::Label* label : labels(screen)) bottom = std::max(bottom, label->frame().maxY());
        const bool company = dynamic_cast<const Preview2ViewController*>(&screen) != nullptr;
        const double k = company ? InitData::AllHeight() / 480 : 1;
        return bottom + 10 * k + 5 * k;
    }
    // The room the content leaves under the drawing: 10 points, and as much again as the scroll view
    // reaches past the bottom of the screen.
    static double bottomMargin(Preview1ViewController& screen) {
        ui::ScrollView* scroll = scrollOf(screen);
        const double overhang = scroll ? scroll->frame().height() - InitData::Height() : 0;
        return std::max(overhang, 0.0) + 10;
    }

    // The labels of the resume, top to bottom and left to right.
    static std::vector<ui::Label*> labels(Preview1ViewController& screen) {
        std::vector<ui::Label*> found;
        const ui::View* back = backOf(screen);
        if (!back) return found;
        for (const auto& view : back->subviews()) {
            if (auto* label = dynamic_cast<ui::Label*>(view.get())) found.push_back(label);
        }
        std::stable_sort(found.begin(), found.end(), [](ui::Label* a, ui::Label* b) {
            if (a->frame().y() != b->frame().y()) return a->frame().y() < b->frame().y();
            return a->frame().x() < b->frame().x();
        });
        return found;
    }
    static bool isTitle(const ui::Label& label) { return label.text().starts_with("  "); }

    // Each section as its title followed by the texts of its lines.
    static std::vector<std::vector<std::string>> sections(Preview1ViewController& screen) {
        std::vector<std::vector<std::string>> out;
        for (ui::Label* label : labels(screen)) {
            if (isTitle(*label)) out.push_back({});
            if (!out.empty()) out.back().push_back(label->text());
        }
        return out;
    }
    static ui::Label* titled(Preview1ViewController& screen, const std::string& title) {
        for (ui::Label* label : labels(screen)) {
            if (label->text() == title) return label;
        }
        return nullptr;
    }
    // The label drawn right of a caption on its line.
    static ui::Label* valueOf(Preview1ViewController& screen, const std::string& caption) {
        const auto all = labels(screen);
        for (size_t i = 0; i + 1 < all.size(); ++i) {
            if (all[i]->text() == caption) return all[i + 1];
        }
        return nullptr;
    }

    // The screen metrics of a phone whose whole screen is `allHeight` high.
    static void screenOf(double allHeight) {
        InitData::initData(InitData::Screen{.frameWidth = 320, .frameHeight = allHeight - 20});
    }
};

}  // namespace previewtest
