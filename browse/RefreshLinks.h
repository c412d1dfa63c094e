#pragma once
#include <memory>
#include <utility>

#include "frame/ListRefreshView.h"
#include "kits/RefreshViews.h"

// How a paged list tells a pull-to-refresh header and footer of the kits how each load ended. The
// list holds these, the screen the views: a view already gone is told nothing.
class HeaderLink : public frame::ListRefreshView {
  public:
    explicit HeaderLink(std::weak_ptr<kits::RefreshHeader> view) : view_(std::move(view)) {}
    void endRefreshing() override {
        if (auto view = view_.lock()) view->endRefreshing();
    }

  private:
    std::weak_ptr<kits::RefreshHeader> view_;
};

class FooterLink : public frame::ListRefreshView {
  public:
    explicit FooterLink(std::weak_ptr<kits::RefreshFooter> view) : view_(std::move(view)) {}
    void endRefreshing() override {
        if (auto view = view_.lock()) view->endRefreshing();
    }
    void endRefreshingWithNoMoreData() override {
        if (auto view = view_.lock()) view->endRefreshingWithNoMoreData();
    }
    void resetNoMoreData() override {
        if (auto view = view_.lock()) view->resetNoMoreData();
    }

  private:
    std::weak_ptr<kits::RefreshFooter> view_;
};
