#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/OwnedTimer.h"
#include "browse/SideMenu.h"
#include "frame/KSRefreshView.h"
#include "frame/PagedList.h"
#include "frame/SuperViewController.h"
#include "gfx/Color.h"
#include "ui/Button.h"
#include "ui/Make.h"
#include "ui/TableView.h"

// What the news and job-fair lists share: a paged list of `Row`s (counted by row offset) on a plain
// table filling the screen, pulled down to reload and up for the next page (asked 2 s after the
// pull); a bar button opens a side menu of filters, and choosing one closes the menu and reloads the
// list from the top. The first load starts when the view is built. A screen gives its page request
// for the current filter (`fetch`), what a menu row chooses (`selectThis`) and its rows.
template <class Row>
class SideMenuList : public SuperViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public KSRefreshViewDelegate {
  public:
    explicit SideMenuList(int pageSize) : list_(pageSize, frame::PageStart::RowOffset, nullptr) {}

    void viewDidLoad() override {
        SuperViewController::viewDidLoad();
        view()->setBackgroundColor(gfx::Color::white());
        table_ = ui::make<ui::TableView>(view()->bounds());
        table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        table_->setDataSource(ui::shared(this));
        table_->setDelegate(ui::shared(this));
        view()->addSubview(table_);
        header_ = KSDefaultHeadRefreshView::make(ui::shared(this));
        footer_ = KSDefaultFootRefreshView::make(ui::shared(this));
        table_->setHeader(header_);
        table_->setFooter(footer_);
        list_.attach(table_, header_, footer_);
        list_.setNextPageDelay(2);
        header_->beginRefreshing();  // the first load is a reload
    }
    void viewCannotBeSee() override {
        if (auto stack = myNavigationController()) stack->setRightBtn({});
    }

    void refreshViewDidLoading(KSRefreshView& view) override {
        if (&view == header_.get()) {
            list_.reload(fetch());
        } else if (&view == footer_.get()) {
            list_.loadNextPage();
        }
    }
    int numberOfRows(ui::TableView&, int) override { return int(list_.rows().size()); }

  protected:
    // A menu row by its index (0: the heading, which does nothing).
    virtual void selectThis(int index) = 0;
    // The page request for the filter chosen now.
    virtual typename frame::PagedList<Row>::Fetch fetch() const = 0;

    // The bar as the list comes to the top: its title, the menu closed, `button` opening it.
    void showBar(const std::string& title, const std::shared_ptr<ui::Button>& button) {
        auto stack = myNavigationController();
        if (!stack) return;
        stack->setBarTitle(title);
        menu_.close();
        menu_.setButton(button);
        stack->setRightBtn({button});
    }
    // Closes the menu when it is open; says whether it was (a tap on the bar button then does no
    // more).
    bool closeMenu() {
        if (!menu_.isOpen()) return false;
        menu_.close();
        return true;
    }
    // Opens the menu with `entries` (the first a heading in `headingPoints`); a row chosen goes to
    // `selectThis`.
    void showMenu(double headingPoints, const std::vector<std::string>& entries) {
        menu_.open(
            *view(), entries, headingPoints,
            base::whileAlive(ui::shared(this), [](SideMenuList& s, int index) { s.selectThis(index); }));
    }
    // A filter was chosen: the menu closes and the list loads again from the top.
    void reloadForChoice() {
        menu_.close();
        header_->beginRefreshing();
    }
    const std::vector<Row>& rows() const { return list_.rows(); }
    const SideMenu& menu() const { return menu_; }

  private:
    frame::PagedList<Row> list_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<KSDefaultHeadRefreshView> header_;
    std::shared_ptr<KSDefaultFootRefreshView> footer_;
    SideMenu menu_;
};
