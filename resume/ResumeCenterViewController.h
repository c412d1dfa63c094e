#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/CustomAlertView.h"
#include "frame/CutImageViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "frame/SuperViewController.h"
#include "net/Outcome.h"
#include "records/T_ResumeList.h"
#include "resume/ResumeCenterView.h"
#include "ui/ScrollView.h"

namespace ui {
class Button;
class Label;
class PageControl;
}  // namespace ui

// The person's resumes, one full-page card each, in a paged scroll view that wraps around at both
// ends: page 0 repeats the last resume and page n + 1 the first, and coming to rest on either jumps
// to the card it repeats. Every time the screen comes to the top it loads the list again; a load that
// brings no list keeps the cards shown (before any list, the failed notice). The cards' actions all
// work on the resume shown (`currentPage`); when the service has no resume, the screen invites the
// person to create one. At most three resumes; the last one cannot be deleted.
class ResumeCenterViewController : public SuperViewController,
                                   public ui::ScrollViewDelegate,
                                   public ResumeCenterViewDelegate,
                                   public CustomAlertViewDelegate,
                                   public cutImageDelegate {
  public:
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // ---- paging
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;

    // ---- card actions
    void privacySet() override;
    void butClicked(int index) override;
    void haveApplyClicked() override;
    void careMeClicked() override;
    void inviteClicked() override;
    void getPicture(ui::Button& picture) override;
    void customAlertViewbuttonClicked(int index) override;
    void getCutImage(const gfx::Image& image) override;

  private:
    // The bar button "创建" and the empty state's button.
    void createClicked();
    // What a card shows of its resume beyond the loaded record (changed in place by the actions).
    struct Shown {
        std::string update;
        std::string privacy;
    };
    void drawView();
    // The list and how its request went: no list and done is the service's empty list.
    void listArrived(std::optional<std::vector<T_ResumeList>> list, Outcome::Kind outcome);
    void mainView();
    void destroySubviews();
    void addScrollView();
    void addPageView();
    void addResume();
    void showPage(int index);
    // The resume a page shows.
    int resumeOfPage(int page) const;
    void updateResume();
    void refreshEnded(int64_t id, const Outcome& outcome);
    void displaySet(int index);
    void deleteResume(int index);
    void deleteResumeFromData();
    void deleteOk(int64_t id);
    void eachCardOf(int index, const std::function<void(ResumeCenterView&)>& change);
    void pushNamed(const char* name);
    void enableTouches(bool on);
    bool hasResume() const { return currentPage_ >= 0 && currentPage_ < static_cast<int>(array_.size()); }

    std::vector<T_ResumeList> array_;
    std::vector<Shown> shown_;
    std::shared_ptr<ui::ScrollView> mainScrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::vector<std::shared_ptr<ResumeCenterView>> cards_;
    int currentPage_ = 0;
    std::weak_ptr<ui::Button> imgBut_;
    std::weak_ptr<ui::View> refreshBox_;
    int customSign_ = -1;
    // Whether the service has given the list (with rows or without) since the screen was made: until
    // then a failed load shows the failed notice and "创建" cannot count.
    bool known_ = false;
    frame::LoadFailedNotice failed_{[this] { drawView(); }};
    frame::Loads loads_;
};
