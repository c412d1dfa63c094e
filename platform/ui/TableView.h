#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/CellReuse.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

namespace ui {

class TableView;
class TableViewCell;
using TableViewCellPtr = std::shared_ptr<TableViewCell>;

enum class TableViewStyle {
    Plain,    // white; section headers stay pinned at the top while their section scrolls by
    Grouped,  // grey background between the sections
};

enum class TableViewSeparatorStyle { None, SingleLine };

// How inserted and deleted rows come and go (rows around them always slide to their new places).
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };

// Where scrollToRow puts the row: None scrolls as little as it takes to show it.
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// What a table shows. numberOfRows and cellForRow are required; cellForRow should take a cell from
// dequeueReusableCell before it makes a new one.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView& table, int section) = 0;
    virtual TableViewCellPtr cellForRow(TableView& table, const IndexPath& indexPath) = 0;
    // A plain header / footer with this title (none when empty), unless the delegate gives a view.
    virtual std::string titleForHeader(TableView&, int) { return {}; }
    virtual std::string titleForFooter(TableView&, int) { return {}; }
};

// How a table looks and what happens on a tap. Every method has a default; the table's own
// defaults apply where a height is nullopt. The scroll messages come too.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeader(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> heightForFooter(TableView&, int) { return std::nullopt; }
    virtual ViewPtr viewForHeader(TableView&, int) { return nullptr; }
    virtual ViewPtr viewForFooter(TableView&, int) { return nullptr; }
    // A tap selected the row.
    virtual void didSelectRow(TableView&, const IndexPath&) {}
};

// A vertical list of rows in sections, on a scroll view. The data source and the delegate are held
// weakly and asked on the first layout, on reloadData and on row insertions and deletions. Only the
// rows that show have cells: a row that scrolls out hands its cell back for reuse under its identifier
// before the rows coming in ask for theirs, so a long list costs a screenful of cells. Row offsets are
// kept as running sums, so finding the rows in view takes a binary search whatever the length.
//
// A table bounces vertically even when its rows fit.
class TableView : public ScrollView {
  public:
    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    // ---- look
    // The height of rows the delegate gives none for (44).
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewSeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    // Left and right ends of the separator lines (15 points from the left by default).
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);
    // Views above the first section and below the last, as wide as the table, their own height.
    const ViewPtr& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(ViewPtr view);
    const ViewPtr& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(ViewPtr view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);

    // ---- data
    // Asks the data source again for everything; drops the selection.
    void reloadData();
    int numberOfSections();
    int numberOfRows(int section);
    // After the data source has changed: the rows now at these index paths are new / the rows that
    // were at them are gone. The other rows keep their cells and slide to their new places. When the
    // data source's counts do not match the change, the table reloads instead.
    void insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);

    // ---- cells
    // A cell handed back under this identifier, ready for reuse; else a new one from the class
    // registered for it; else nullptr (the data source then makes one).
    TableViewCellPtr dequeueReusableCell(const std::string& identifier);
    void registerCell(const std::string& identifier, std::function<TableViewCellPtr()> factory);
    template <class T>
    void registerCellClass(const std::string& identifier);
    // The cell showing the row, or nullptr when the row does not show (or does not exist).
    TableViewCellPtr cellForRow(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // The row at a point of the content, if any.
    std::optional<IndexPath> indexPathForRowAt(Point point);
    // Rows that show now, in order, and their cells.
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<TableViewCellPtr> visibleCells();
    // Where things lie in the content (empty rectangles for what does not exist).
    Rect rectForRow(const IndexPath& indexPath);
    Rect rectForSection(int section);
    Rect rectForHeader(int section);
    Rect rectForFooter(int section);

    // ---- selection and scrolling
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // Selects the row (as a tap would, without telling the delegate) and scrolls to it.
    void selectRow(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    // Animated: the selection look fades out.
    void deselectRow(const IndexPath& indexPath, bool animated);
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange() override;

  private:
    friend class TableViewCell;
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops{0.0};  // running sums: row i spans [rowTops[i], rowTops[i + 1])
        int rows() const { return int(rowTops.size()) - 1; }
        double rowsTop() const { return top + headerHeight; }
        double footerTop() const { return rowsTop() + rowTops.back(); }
        double bottom() const { return footerTop() + footerHeight; }
    };
    struct Update {
        detail::VisibleCells<TableViewCell> cells;  // the kept cells at their new index paths
        std::vector<TableViewCellPtr> leaving;
        std::set<IndexPath> inserted;
        TableViewRowAnimation animation = TableViewRowAnimation::None;
    };

    bool validRow(const IndexPath& indexPath);
    void ensureLoaded();
    // Asks the data source and the delegate for counts and heights.
    void loadGeometry();
    // Places the sections one after another and sets the content size.
    void placeSections();
    double defaultHeaderHeight(bool titled) const;
    double defaultFooterHeight(bool titled) const;
    std::vector<IndexPath> rowsIn(const Rect& rect) const;
    // Gives the rows in view their cells and places the section headers and footers.
    void tile(const std::set<IndexPath>* fadingIn = nullptr);
    void placeCell(const TableViewCellPtr& cell, const IndexPath& indexPath);
    void enqueue(const TableViewCellPtr& cell);
    void dropSectionViews();
    void tileSectionViews(const Rect& visible);
    ViewPtr makeSectionView(int section, bool header);
    void applyUpdate(Update update);
    void clampOffsetAtRest();
    void cellTapped(TableViewCell& cell);
    size_t cellLayerCount() const;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    ViewPtr tableHeaderView_;
    ViewPtr tableFooterView_;
    bool allowsSelection_ = true;

    bool needsReload_ = true;
    bool tiling_ = false;
    std::vector<Section> sections_;
    double contentHeight_ = 0;
    std::map<int, ViewPtr> headerCache_, footerCache_;  // the delegate's views, asked for at reload
    std::map<int, ViewPtr> headersShown_, footersShown_;
    detail::VisibleCells<TableViewCell> visible_;
    std::vector<TableViewCellPtr> leaving_;  // deleted rows fading out
    detail::CellReuse<TableViewCell> reuse_;
    std::optional<IndexPath> selected_;
};

template <class T>
void TableView::registerCellClass(const std::string& identifier) {
    registerCell(identifier, [] { return std::static_pointer_cast<TableViewCell>(make<T>()); });
}

}  // namespace ui
