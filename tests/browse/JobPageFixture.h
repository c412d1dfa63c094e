#pragma once
#include <memory>
#include <optional>
#include <string>

#include "JobsFixture.h"
#include "browse/DetailJobViewController.h"
#include "browse/JobDetailViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "records/T_User.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

namespace jobstest {

// A job as "jobs_show" sends it: every field the page shows, its own contact data and place.
inline base::Json jobPage(int id, int companyId = 21) {
    return {{"id", id},
            {"jobs_name", "前端工程师"},
            {"company_id", companyId},
            {"companyname", "星河科技"},
            {"wage_cn", "8000-10000元/月"},
            {"district_cn", "北京/朝阳区"},
            {"category_cn", "软件开发"},
            {"nature_cn", "全职"},
            {"amount", 3},
            {"education_cn", "本科"},
            {"experience_cn", "3年以上"},
            {"contents", "负责网站前端开发。"},
            {"contact", "王经理"},
            {"telephone", "010-88886666"},
            {"email", "hr@xinghe.cn"},
            {"click", 12},
            {"countresume", 4},
            {"map_x", 116.5},
            {"map_y", 39.75}};
}

// A company as "company_show" sends it.
inline base::Json companyPage(int id, const std::string& telephone = "13800138000",
                              const std::string& video = "") {
    return {{"id", id},
            {"companyname", "星河科技"},
            {"scale_cn", "100-499人"},
            {"nature_cn", "民营"},
            {"trade_cn", "互联网"},
            {"district_cn", "北京/海淀区"},
            {"contents", "一家做软件的公司。"},
            {"contact", "李女士"},
            {"telephone", telephone},
            {"email", "job@xinghe.cn"},
            {"video", video},
            {"map_x", 116.25},
            {"map_y", 39.5}};
}

// A page of favourites whose jobs are these ids.
inline Service favourites(const std::vector<int>& jobIds) {
    base::Json rows = base::Json::array();
    for (int id : jobIds) rows.push_back({{"did", 100 + id}, {"jobs_id", id}, {"jobs_name", "收藏"}});
    return Service::status(1, rows);
}

enum class Member { Guest, Person, Company, Untyped };

inline std::optional<T_User> memberOf(Member who) {
    if (who == Member::Guest) return std::nullopt;
    T_User user;
    user.ID = 5;
    user.username = "anna";
    user.userpwd = "secret";
    user.utype = who == Member::Person ? 2 : who == Member::Company ? 1 : 0;
    return user;
}

class JobPageFixture : public JobsFixture {
  protected:
    void logIn(Member who) { InitData::setUser(memberOf(who)); }
    // A stack whose tab bar is hidden, as the screens that open these pages leave it.
    void ensureStack() {
        if (!stack) newStack();
        stack->setTabBarHidden(true);
    }
    // Made, given its job and pushed, as the lists open it; then its load ends.
    std::shared_ptr<DetailJobViewController> openJob(int jid) {
        ensureStack();
        auto page = ui::make<DetailJobViewController>();
        page->initWithJid(jid);
        stack->pushAndDisplayViewController(page);
        settle();
        return page;
    }
    std::shared_ptr<JobDetailViewController> openCompany(int companyId,
                                                         std::optional<int> jid = std::nullopt) {
        ensureStack();
        auto page = ui::make<JobDetailViewController>();
        if (companyId) page->setCompanyId(companyId);
        if (jid) page->setJid(*jid);
        stack->pushAndDisplayViewController(page);
        settle();
        return page;
    }
    ui::ViewController* top() const { return stack->topViewController(); }

    // ---- what a job page shows
    // The apply button, as it is titled before and after the application; nullptr without the bar.
    static ui::Button* applyButton(ui::ViewController& page) {
        ui::View* found = testsupport::findTextIn("申请职位", page.view().get());
        if (!found) found = testsupport::findTextIn("已申请该职位", page.view().get());
        return dynamic_cast<ui::Button*>(found);
    }
    // The bar's call and favourite buttons and the map link, by the pictures they show.
    static ui::Button* callButton(ui::ViewController& page) {
        return testsupport::findButtonWithImageIn("phoneUnselected.png", page.view().get());
    }
    static ui::Button* collectButton(ui::ViewController& page) {
        return testsupport::findButtonWithImageIn("collect_star.png", page.view().get());
    }
    static ui::Button* mapButton(ui::ViewController& page) {
        return testsupport::findButtonWithImageIn("ditu.png", page.view().get());
    }
    // The page's scrolling content; nullptr while none shows.
    static ui::ScrollView* content(ui::ViewController& page) {
        return testsupport::findIn<ui::ScrollView>(page.view().get());
    }
    // The notice a failed load leaves on the page, saying so ("加载失败，点击重新加载"); nullptr when
    // none is there.
    static ui::Button* retryCover(ui::ViewController& page) {
        for (const auto& v : page.view()->subviews()) {
            auto* button = dynamic_cast<ui::Button*>(v.get());
            if (button && !button->isHidden() && button->currentTitle() == frame::kLoadFailedText)
                return button;
        }
        return nullptr;
    }
};

}  // namespace jobstest
