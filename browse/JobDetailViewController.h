#pragma once
#include <memory>
#include <optional>

#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_Company.h"

namespace ui {
class Button;
class Control;
class ScrollView;
}  // namespace ui
class PositionsView;
class VideoPlayerView;

// The page of one company, titled "详情", with two tabs: "公司介绍" (the company's video when it has
// one, its profile with a map link, introduction and contact rows) and "职位列表" (its jobs). Given a
// company id (1 or more) before the push; given only a job id (or neither: the current id then), it
// first loads that job to find its company. Built the first time it comes to the top. A job or a
// profile that did not come shows the failed notice in its place, whose tap asks again.
class JobDetailViewController : public SuperViewController, public frame::CompanyPageEntry {
  public:
    static constexpr int kIntroTag = 1;
    static constexpr int kPositionsTag = 2;
    static constexpr double kStripHeight = 37;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setCompanyId(int companyId) override { companyId_ = companyId; }
    void setJid(int jid) override { jid_ = jid; }
    int companyId() const { return companyId_; }
    int jid() const { return jid_; }

  private:
    // A tab's tap, and the map link of the introduction.
    void butClicked(ui::Control& tab);
    void locationClick();

    void build();
    void findCompany();
    void drawView();
    void showIntroduction();
    void drawIntroduction();
    void showPositions();
    void newBody();
    void stopVideo();

    int companyId_ = 0;
    int jid_ = 0;
    bool built_ = false;
    std::optional<T_Company> company_;
    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::Button> intro_, positions_, butSelected_, mapBut_;
    std::shared_ptr<ui::ScrollView> content_;
    std::shared_ptr<PositionsView> positionView_;
    std::shared_ptr<VideoPlayerView> playerView_;
    frame::LoadFailedNotice failed_{[this] { findCompany(); }};
    frame::LoadFailedNotice introFailed_{[this] {
        if (butSelected_ == intro_) showIntroduction();
    }};
};
