#pragma once
#include <memory>

namespace ui {
class ScrollView;
class TableView;
}  // namespace ui

// The next-page paging of a list that loads a further page when a drag ends past its last row, with
// the footer that goes with it. The screen asks the page and says how it ended; this keeps the two
// flags and the footer:
// - a drag that ends with the offset past the content height less the table's height asks the next
//   page, unless one is under way or the list has ended (`noMore`);
// - while a page is under way a grey spinner turns in the footer when there is one (there is none
//   before the first further page has come);
// - when the page has come (or failed), the footer goes and, while the list goes on, a footer 40 pt
//   high holds the centred hint "上拉显示更多数据".
// Main thread.
//
//   void scrollViewDidEndDragging(ui::ScrollView& s, bool) { if (paging_.dragEnded(s)) loadDataBegin(); }
//   loadDataBegin:  if (!paging_.begin()) return;  ...ask the page...
//   page come:      append the rows, reload the table, paging_.end(page->size() != kPageSize);
class DragEndFooter {
  public:
    static constexpr double kHeight = 40;
    static constexpr const char* kHint = "上拉显示更多数据";

    // The list's table; held weakly.
    void attach(const std::shared_ptr<ui::TableView>& table);

    // A drag ended on the list: whether it asks the next page.
    bool dragEnded(const ui::ScrollView& scrollView) const;
    // The next page is about to be asked: false (and nothing changes) while one is under way, after
    // the end or without a table; otherwise the page is under way and the footer's spinner turns.
    bool begin();
    // The page asked came back or failed; `noMore`: the list has ended. The footer is remade.
    void end(bool noMore);
    // A new list begins (a reload): nothing under way, no footer; the end flag stays as it is.
    void restart();

    bool loading() const { return loading_; }
    bool noMore() const { return noMore_; }
    void setNoMore(bool noMore) { noMore_ = noMore; }

  private:
    std::weak_ptr<ui::TableView> table_;
    bool loading_ = false;
    bool noMore_ = false;
};
