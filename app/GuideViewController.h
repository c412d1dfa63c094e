#pragma once
#include <memory>

#include "base/OwnedTimer.h"
#include "frame/SuperViewController.h"
#include "gfx/Image.h"
#include "ui/ScrollView.h"

// The guide pages as a screen on a stack (the About screen opens it): it lays the three pages out
// each time it comes to the top and turns them every 5 seconds (page 1 shows for 5 s, pages 2 and 3
// for 10 s each), then ends. While a page is being dragged the timer waits; once the screen stops
// being the top the timer is gone. At its end: while "welcome" is "1" it stores "2" and stays, else
// it goes back to the screen below.
//
// Given any type other than 0 it shows the welcome ad of the current branch site for one tick
// instead.
class GuideViewController : public SuperViewController, public ui::ScrollViewDelegate {
  public:
    void loadView() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // 0: the guide pages (also as made); any other value: the splash ad, at once.
    void settype(int type);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    void nextPage();
    void runTimePage();
    void turnPage();
    void addAds(const gfx::Image& image);

    double pageHeight() const;
    void showPages();
    void showAd();

    std::shared_ptr<ui::ScrollView> mainView_;
    base::OwnedTimer timer_;
    int currentPage_ = 0;
    float height_ = 0;
    int type_ = 0;
};
