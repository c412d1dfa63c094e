/*
 * Stacks sections of rows in a scroll view and keeps cells just for the rows in sight.
 * loadGeometry asks the data source and delegate for counts and heights, placeSections turns them
 * into positions and a content size, and tile matches cells and section views to the visible
 * bounds. needsReload_ marks the geometry as stale; queries settle it through ensureLoaded, and
 * layout does so too. visible_ maps index paths to the cells on show, and cells no longer needed
 * pass through enqueue into reuse_, from which dequeueReusableCell serves the data source.
 * Inserting and deleting rows first renames the paths in visible_, then applyUpdate reloads and
 * animates.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "ui/Debug.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace ui {

namespace {

constexpr double kPlainTitledHeight = 22;
constexpr double kGroupedHeaderHeight = 35;
constexpr double kGroupedTitledHeaderHeight = 45;
constexpr double kGroupedFooterHeight = 10;
constexpr double kGroupedTitledFooterHeight = 30;
constexpr double kRowAnimationDuration = 0.3;
constexpr double kEdgeEpsilon = 1e-6;  // rows touching the visible edge do not count as showing

const Color kGroupedBackground = Color::rgb(239, 239, 244);
const Color kPlainHeaderBackground = Color::rgb(247, 247, 247);

// The header or footer made for a section title.
class SectionTitleView final : public View {
  public:
    SectionTitleView(const std::string& title, TableViewStyle style, bool header) {
        // Touches on a title are not taken by the title view.
        setUserInteractionEnabled(false);
        label_ = make<Label>();
        label_->setText(title);
        if (style == TableViewStyle::Plain) {
            setBackgroundColor(kPlainHeaderBackground);
            label_->setFont(Font::boldSystem(15));
            label_->setTextColor(Color::rgb(51, 51, 51));
        } else {
            label_->setFont(Font::system(14));
            label_->setTextColor(Color::rgb(109, 109, 114));
            label_->setNumberOfLines(header ? 1 : 0);
        }
        grouped_ = style == TableViewStyle::Grouped;
        header_ = header;
        addSubview(label_);
    }
    std::string className() const override { return "SectionTitleView"; }
    void layoutSubviews() override {
        const Size s = size();
        if (!grouped_) {
            label_->setFrame(Rect(15, 0, std::max(0.0, s.width - 30), s.height));
        } else if (header_) {
            // Just above the rows.
            label_->setFrame(Rect(15, std::max(0.0, s.height - 28), std::max(0.0, s.width - 30), 22));
        } else {
            // In a footer of the default 30 points the text runs from 6 to 28.
            label_->setFrame(Rect(15, 6, std::max(0.0, s.width - 30), std::max(0.0, s.height - 8)));
        }
    }

  private:
    std::shared_ptr<Label> label_;
    bool grouped_ = false;
    bool header_ = true;
};

}  // namespace

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : Color::white());
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    debug::expectKept(dataSource_, *this, "table data source");
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The scroll view part needs the same object under its own delegate type. Both references stay
    // weak.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    delegate_ = std::move(delegate);
    // Row heights and section views come from the delegate, so a new one makes the geometry stale.
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = std::max(0.0, height);
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewSeparatorStyle style) {
    separatorStyle_ = style;
    for (auto& [ip, cell] : visible_) placeCell(cell, ip);
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    for (auto& [ip, cell] : visible_) placeCell(cell, ip);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    for (auto& [ip, cell] : visible_) placeCell(cell, ip);
}

void TableView::setTableHeaderView(ViewPtr view) {
    if (view == tableHeaderView_) return;
    if (tableHeaderView_ && tableHeaderView_->superview() == this) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // With a reload pending there is nothing to do here: loadGeometry calls placeSections itself.
    if (!needsReload_) {
        placeSections();
        tile();
    }
}

void TableView::setTableFooterView(ViewPtr view) {
    if (view == tableFooterView_) return;
    if (tableFooterView_ && tableFooterView_->superview() == this) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    if (!needsReload_) {
        placeSections();
        tile();
    }
}

void TableView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    if (!allows && selected_) deselectRow(*selected_, false);
}

// ---- geometry

double TableView::defaultHeaderHeight(bool titled) const {
    // A plain section without a title takes no room, while a grouped one keeps a gap between the
    // groups.
    if (style_ == TableViewStyle::Plain) return titled ? kPlainTitledHeight : 0;
    return titled ? kGroupedTitledHeaderHeight : kGroupedHeaderHeight;
}

double TableView::defaultFooterHeight(bool titled) const {
    if (style_ == TableViewStyle::Plain) return titled ? kPlainTitledHeight : 0;
    return titled ? kGroupedTitledFooterHeight : kGroupedFooterHeight;
}

void TableView::loadGeometry() {
    // Cleared before the callbacks below, so a data source or delegate that queries the table
    // meanwhile doesn't start another load through ensureLoaded. It sees the geometry filled in so
    // far. A callback that marks the table stale again is also not lost.
    needsReload_ = false;
    sections_.clear();
    headerCache_.clear();
    footerCache_.clear();
    const auto source = dataSource_.lock();
    const auto delegate = delegate_.lock();
    if (!source) {
        placeSections();
        return;
    }
    const int count = std::max(0, source->numberOfSections(*this));
    sections_.resize(size_t(count));
    for (int s = 0; s < count; ++s) {
        Section& section = sections_[size_t(s)];
        const int rows = std::max(0, source->numberOfRows(*this, s));
        // Holds one entry more than there are rows, measured from the top of the section's first
        // row. Heights 44, 60 and 44 give 0, 44, 104, 148, so a row's height is the difference
        // between its entry and the next, and the last entry is the total.
        section.rowTops.assign(size_t(rows) + 1, 0.0);
        double y = 0;
        for (int r = 0; r < rows; ++r) {
            double h = rowHeight_;
            if (delegate) {
                // No value from the delegate means the table's rowHeight_; a negative height
                // counts as 0, which keeps the tops in ascending order for the binary searches.
                if (const auto given = delegate->heightForRow(*this, IndexPath(s, r)))
                    h = std::max(0.0, *given);
            }
            y += h;
            section.rowTops[size_t(r) + 1] = y;
        }
        // Headers and footers: the delegate's height, else the height of its view, else the default
        // for a titled or untitled one.
        auto sectionViewHeight = [&](bool header) {
            std::optional<double> given;
            if (delegate)
                given = header ? delegate->heightForHeader(*this, s) : delegate->heightForFooter(*this, s);
            ViewPtr view;
            // Asked even when a height was given, because makeSectionView later finds the view
            // only in the cache.
            if (delegate)
                view = header ? delegate->viewForHeader(*this, s) : delegate->viewForFooter(*this, s);
            if (view) (header ? headerCache_ : footerCache_)[s] = view;
            if (given) return std::max(0.0, *given);
            if (view && view->size().height > 0) return view->size().height;
            // A view without a height of its own gets the titled default. The data source is asked
            // for a title only when there is no view.
            const bool titled =
                view ||
                !(header ? source->titleForHeader(*this, s) : source->titleForFooter(*this, s)).empty();
            return header ? defaultHeaderHeight(titled) : defaultFooterHeight(titled);
        };
        section.headerHeight = sectionViewHeight(true);
        section.footerHeight = sectionViewHeight(false);
    }
    placeSections();
}

// Asks neither data source nor delegate, so it can run on each layout. Row tops are relative to
// their section, so moving a section means changing just its top.
void TableView::placeSections() {
    const double width = size().width;
    double y = 0;
    if (tableHeaderView_) {
        const double h = tableHeaderView_->size().height;
        // Keeps the header view from gliding when the layout runs inside an animation. Its own
        // height is kept and its width follows the table.
        View::performWithoutAnimation([&] { tableHeaderView_->setFrame(Rect(0, 0, width, h)); });
        y = h;
    }
    for (Section& section : sections_) {
        section.top = y;
        y = section.bottom();
    }
    if (tableFooterView_) {
        const double h = tableFooterView_->size().height;
        View::performWithoutAnimation([&] { tableFooterView_->setFrame(Rect(0, y, width, h)); });
        y += h;
    }
    contentHeight_ = y;
    setContentSize(Size(width, y));
}

void TableView::ensureLoaded() {
    if (needsReload_) {
        loadGeometry();
        tile();
    }
}

// Loads stale geometry first, so the path is checked against the current counts.
bool TableView::validRow(const IndexPath& ip) {
    ensureLoaded();
    return ip.section >= 0 && ip.section < int(sections_.size()) && ip.row >= 0 &&
           ip.row < sections_[size_t(ip.section)].rows();
}

int TableView::numberOfSections() {
    ensureLoaded();
    return int(sections_.size());
}

int TableView::numberOfRows(int section) {
    ensureLoaded();
    if (section < 0 || section >= int(sections_.size())) return 0;
    return sections_[size_t(section)].rows();
}

Rect TableView::rectForRow(const IndexPath& ip) {
    if (!validRow(ip)) return {};
    const Section& s = sections_[size_t(ip.section)];
    // Adds the section's position to the row's offset within it.
    const double top = s.rowsTop() + s.rowTops[size_t(ip.row)];
    return Rect(0, top, size().width, s.rowTops[size_t(ip.row) + 1] - s.rowTops[size_t(ip.row)]);
}

Rect TableView::rectForSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& s = sections_[size_t(section)];
    return Rect(0, s.top, size().width, s.bottom() - s.top);
}

Rect TableView::rectForHeader(int section) {
    ensureLoaded();
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& s = sections_[size_t(section)];
    return Rect(0, s.top, size().width, s.headerHeight);
}

Rect TableView::rectForFooter(int section) {
    ensureLoaded();
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& s = sections_[size_t(section)];
    return Rect(0, s.footerTop(), size().width, s.footerHeight);
}

std::vector<IndexPath> TableView::rowsIn(const Rect& rect) const {
    std::vector<IndexPath> out;
    // Trims both edges a little, so the span from 44 to 88 over rows of 44 points yields row 1
    // alone and not its neighbours, which merely touch it.
    const double top = rect.minY() + kEdgeEpsilon, bottom = rect.maxY() - kEdgeEpsilon;
    // Written as a negation so that an edge that is not a number also gives no rows.
    if (!(bottom > top)) return out;
    // The first section that reaches below the top of the rectangle, then on while they start above its
    // bottom.
    auto first = std::partition_point(sections_.begin(), sections_.end(),
                                      [&](const Section& s) { return s.footerTop() <= top; });
    // Sections lie in ascending order, so the walk can stop at the first whose rows begin at or
    // below the bottom edge.
    for (auto it = first; it != sections_.end() && it->rowsTop() < bottom; ++it) {
        const Section& s = *it;
        const int section = int(it - sections_.begin());
        // The edges relative to the section's rows, to compare with rowTops directly.
        const double lo = top - s.rowsTop(), hi = bottom - s.rowsTop();
        // The last row starting at or above `lo`.
        auto start = std::upper_bound(s.rowTops.begin(), s.rowTops.end() - 1, lo);
        // With tops 0, 44, 104 and lo = 50, the search stops at index 2 and one back is row 1. A
        // section starting below the top edge has a negative lo, which would give -1, hence the
        // max.
        int row = std::max(0, int(start - s.rowTops.begin()) - 1);
        for (; row < s.rows() && s.rowTops[size_t(row)] < hi; ++row) {
            if (s.rowTops[size_t(row) + 1] > lo) out.emplace_back(section, row);
        }
    }
    return out;
}

std::optional<IndexPath> TableView::indexPathForRowAt(Point point) {
    ensureLoaded();
    // A strip 0.002 points high stands for the point. On the boundary between two rows it touches
    // both, and the upper one is returned.
    const auto rows = rowsIn(Rect(point.x, point.y - 1e-3, 1, 2e-3));
    // rowsIn looks at heights only, so the sideways limits are checked here.
    if (rows.empty() || point.x < 0 || point.x >= size().width) return std::nullopt;
    return rows.front();
}

// ---- data

void TableView::reloadData() {
    debug::requireMainThread("a table reloaded");
    // After a reload the same index path may stand for other data, so the selection is not carried
    // over.
    selected_.reset();
    // Given back before tile() runs, so the data source can dequeue these same cells for the new
    // rows.
    for (auto& [ip, cell] : visible_) enqueue(cell);
    visible_.clear();
    dropSectionViews();
    loadGeometry();
    // The content may have become shorter. Clamping before tile() means the cells are made for the
    // rows that end up in sight.
    clampOffsetAtRest();
    tile();
}

void TableView::clampOffsetAtRest() {
    // A scroll in progress may be beyond the limits on purpose, as when it bounces, and moving the
    // offset would interrupt it.
    if (isDragging() || isDecelerating() || isScrollAnimating()) return;
    const Point now = contentOffset();
    const Point lo = minContentOffset(), hi = maxContentOffset();
    const Point clamped(std::clamp(now.x, lo.x, hi.x), std::clamp(now.y, lo.y, hi.y));
    if (clamped != now) setContentOffset(clamped);
}

void TableView::deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    // While the geometry is stale there are no reliable old counts to compare with, so everything
    // is loaded anew.
    if (needsReload_) {
        reloadData();
        return;
    }
    std::vector<int> before;
    for (const Section& s : sections_) before.push_back(s.rows());
    // Duplicates and paths outside the old counts don't get in, which leaves the set smaller than
    // the request; the size test further down then falls back to a full reload.
    std::set<IndexPath> gone;
    for (const IndexPath& ip : indexPaths) {
        if (ip.section >= 0 && ip.section < int(before.size()) && ip.row >= 0 &&
            ip.row < before[size_t(ip.section)])
            gone.insert(ip);
    }
    // The data source must already hold the new counts.
    const auto source = dataSource_.lock();
    // With 5 rows and 2 to delete, the data source must already answer 3, and the number of
    // sections must be unchanged. Otherwise the renamed paths would not match its data.
    bool consistent = source && source->numberOfSections(*this) == int(before.size());
    for (size_t s = 0; consistent && s < before.size(); ++s) {
        const int removed = int(std::count_if(gone.begin(), gone.end(),
                                              [&](const IndexPath& ip) { return ip.section == int(s); }));
        consistent = source->numberOfRows(*this, int(s)) == before[s] - removed;
    }
    if (!consistent || gone.size() != indexPaths.size()) {
        reloadData();
        return;
    }
    // Gives a surviving row its new path by counting the deleted rows before it in its section.
    // With rows 1 and 3 deleted, row 4 becomes row 2.
    auto shifted = [&](const IndexPath& ip) {
        int shift = 0;
        for (auto it = gone.lower_bound(IndexPath(ip.section, 0)); it != gone.end() && *it < ip; ++it)
            ++shift;
        return IndexPath(ip.section, ip.row - shift);
    };
    Update update;
    update.animation = animation;
    // Survivors keep their cells under new paths, so tile() can slide them instead of asking for
    // new ones.
    for (auto& [ip, cell] : visible_) {
        if (gone.count(ip))
            update.leaving.push_back(cell);
        else
            update.cells[shifted(ip)] = cell;
    }
    // The selection follows its row, or goes with it.
    if (selected_) {
        if (gone.count(*selected_))
            selected_.reset();
        else
            selected_ = shifted(*selected_);
    }
    applyUpdate(std::move(update));
}

void TableView::insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    if (needsReload_) {
        reloadData();
        return;
    }
    std::vector<int> before;
    for (const Section& s : sections_) before.push_back(s.rows());
    // These paths are positions after the insertion, unlike those of deleteRows, which refer to
    // the rows before it.
    const std::set<IndexPath> added(indexPaths.begin(), indexPaths.end());
    const auto source = dataSource_.lock();
    bool consistent =
        source && source->numberOfSections(*this) == int(before.size()) && added.size() == indexPaths.size();
    for (size_t s = 0; consistent && s < before.size(); ++s) {
        const int count = int(std::count_if(added.begin(), added.end(),
                                            [&](const IndexPath& ip) { return ip.section == int(s); }));
        const int after = source->numberOfRows(*this, int(s));
        consistent = after == before[s] + count;
        for (const IndexPath& ip : added) {
            if (ip.section == int(s) && (ip.row < 0 || ip.row >= after)) consistent = false;
        }
    }
    // The loop above visits existing sections only, so paths naming other sections are caught
    // here.
    for (const IndexPath& ip : added) {
        if (ip.section < 0 || ip.section >= int(before.size())) consistent = false;
    }
    if (!consistent) {
        reloadData();
        return;
    }
    // Goes through the insertions in ascending order and compares each with the row as moved so
    // far. With rows 1 and 3 inserted, old row 2 first becomes 3, then 4, since the second
    // insertion is at or before its new place.
    auto shifted = [&](const IndexPath& ip) {
        int row = ip.row;
        for (auto it = added.lower_bound(IndexPath(ip.section, 0));
             it != added.end() && it->section == ip.section; ++it) {
            if (it->row <= row) ++row;
        }
        return IndexPath(ip.section, row);
    };
    Update update;
    update.animation = animation;
    update.inserted = added;
    for (auto& [ip, cell] : visible_) update.cells[shifted(ip)] = cell;
    if (selected_) selected_ = shifted(*selected_);
    applyUpdate(std::move(update));
}

void TableView::applyUpdate(Update update) {
    // Callbacks during the load and the tiling may release the last holder of the table.
    const auto keep = weak_from_this().lock();
    // visible_ must carry the new paths before anything tiles, or cells would be placed at the
    // rows they had before the update.
    visible_ = std::move(update.cells);
    dropSectionViews();
    loadGeometry();
    // Outside a window the change is made at once, and the leaving cells can go straight to reuse.
    const bool animated = update.animation != TableViewRowAnimation::None && window() != nullptr;
    if (!animated) {
        for (const auto& cell : update.leaving) enqueue(cell);
        clampOffsetAtRest();
        tile();
        return;
    }
    // These cells stay in the view hierarchy while they fade but are neither in visible_ nor in
    // reuse_, so tile() can't hand them to another row in the meantime.
    for (const auto& cell : update.leaving) leaving_.push_back(cell);
    const std::weak_ptr<View> weak = weak_from_this();
    const auto leaving = update.leaving;
    const auto inserted = update.inserted;
    const auto kind = update.animation;
    View::animate(
        kRowAnimationDuration,
        [&] {
            clampOffsetAtRest();
            // Runs inside the animation block: cells that were already showing glide to their new
            // frames, and the inserted rows fade in.
            tile(&inserted);
            for (const auto& cell : leaving) {
                // The deleted cells fade out and, for Left or Right, also move by their own width
                // to that side.
                cell->setAlpha(0);
                const Rect f = cell->frame();
                if (kind == TableViewRowAnimation::Left) cell->setFrame(f.offset(-f.width(), 0));
                if (kind == TableViewRowAnimation::Right) cell->setFrame(f.offset(f.width(), 0));
            }
        },
        [weak, leaving](bool) {
            // The table is held weakly and may be gone when the animation ends.
            auto self = std::static_pointer_cast<TableView>(weak.lock());
            if (!self) return;
            for (const auto& cell : leaving) {
                // A cell is enqueued only while still listed as leaving, so it can't enter the
                // reuse pool twice.
                auto it = std::find(self->leaving_.begin(), self->leaving_.end(), cell);
                if (it == self->leaving_.end()) continue;
                self->leaving_.erase(it);
                self->enqueue(cell);
            }
        });
}

// ---- cells

TableViewCellPtr TableView::dequeueReusableCell(const std::string& identifier) {
    // A used cell is preferred; the registered factory runs only when none is waiting under this
    // identifier.
    if (TableViewCellPtr cell = reuse_.take(identifier)) return cell;
    TableViewCellPtr cell = reuse_.make(identifier);
    // A factory need not name its cells: an unnamed one takes the identifier it was requested
    // with.
    if (cell && cell->reuseIdentifier_.empty()) cell->reuseIdentifier_ = identifier;
    return cell;
}

void TableView::registerCell(const std::string& identifier, std::function<TableViewCellPtr()> factory) {
    reuse_.registerFactory(identifier, std::move(factory));
}

TableViewCellPtr TableView::cellForRow(const IndexPath& ip) {
    ensureLoaded();
    return detail::cellAt(visible_, ip);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    ensureLoaded();
    return detail::indexPathOf(visible_, cell);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    ensureLoaded();
    return detail::indexPathsOf(visible_);
}

std::vector<TableViewCellPtr> TableView::visibleCells() {
    ensureLoaded();
    return detail::cellsOf(visible_);
}

void TableView::enqueue(const TableViewCellPtr& cell) {
    if (!cell) return;
    if (cell->superview() == this) cell->removeFromSuperview();
    // A cell coming from a delete has alpha 0 and perhaps unfinished animations. Resetting both
    // without animation keeps its next row from starting out invisible.
    View::performWithoutAnimation([&] {
        cell->removeAllAnimations();
        cell->setAlpha(1);
    });
    reuse_.put(cell);
}

size_t TableView::cellLayerCount() const {
    size_t n = 0;
    for (const auto& sub : subviews()) {
        // Cells that are still fading out count too, since they remain subviews.
        if (dynamic_cast<const TableViewCell*>(sub.get())) ++n;
    }
    return n;
}

void TableView::placeCell(const TableViewCellPtr& cell, const IndexPath& ip) {
    // Separator settings are passed on with each placement, so a reused cell also takes on the
    // current ones.
    cell->setSeparator(separatorStyle_ == TableViewSeparatorStyle::SingleLine, separatorColor_,
                       separatorInset_);
    cell->setFrame(rectForRow(ip));
}

void TableView::tile(const std::set<IndexPath>* fadingIn) {
    // The data source can call back into the table or cause a scroll from within cellForRow. A
    // nested pass would change visible_ while this one is walking through the rows.
    if (tiling_) return;
    tiling_ = true;
    const auto keep = weak_from_this().lock();
    if (needsReload_) loadGeometry();
    const Rect visible = bounds();
    // A table without an area wants no rows, so its cells are all released below.
    const std::vector<IndexPath> wanted = size().isEmpty() ? std::vector<IndexPath>() : rowsIn(visible);
    // Rows that left give their cells back first, so the rows coming in can have them.
    detail::releaseCellsNotIn(visible_, wanted, [&](const TableViewCellPtr& cell) { enqueue(cell); });
    const auto source = dataSource_.lock();
    for (const IndexPath& ip : wanted) {
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            placeCell(found->second, ip);  // slides within an update's animation
            // Index 0 is the bottom of the stack, which keeps cells beneath the section headers
            // and footers.
            if (found->second->superview() != this) insertSubview(found->second, 0);
            continue;
        }
        if (!source) continue;
        TableViewCellPtr cell = source->cellForRow(*this, ip);
        // Without a cell the row stays blank and is not recorded in visible_, so the next pass
        // asks for it again.
        if (!cell) continue;
        // A data source that hands out a cell already showing another row moves it here.
        detail::showCellAt(visible_, ip, cell);
        const bool fade = fadingIn && fadingIn->count(ip);
        // A reused cell still has the frame of its former row. Setting it up without animation
        // makes it start in place rather than fly in from there.
        View::performWithoutAnimation([&] {
            placeCell(cell, ip);
            // Sets the state both ways, because a reused cell may still look selected from its
            // former row.
            cell->setSelected(selected_ == ip, false);
            cell->setAlpha(fade ? 0 : 1);
            if (cell->superview() != this) insertSubview(cell, 0);
        });
        // Outside the block above, so the step from 0 to 1 is picked up by the update's running
        // animation.
        if (fade) cell->setAlpha(1);
    }
    tileSectionViews(visible);
    tiling_ = false;
}

// ---- section headers and footers

void TableView::dropSectionViews() {
    for (auto& [s, v] : headersShown_) v->removeFromSuperview();
    for (auto& [s, v] : footersShown_) v->removeFromSuperview();
    headersShown_.clear();
    footersShown_.clear();
}

ViewPtr TableView::makeSectionView(int section, bool header) {
    auto& cache = header ? headerCache_ : footerCache_;
    // Views supplied by the delegate were cached by loadGeometry; title views are made when first
    // needed and kept until the next load.
    if (auto it = cache.find(section); it != cache.end()) return it->second;
    const auto source = dataSource_.lock();
    if (!source) return nullptr;
    const std::string title =
        header ? source->titleForHeader(*this, section) : source->titleForFooter(*this, section);
    // A grouped section without a title keeps its default gap but has no view in it.
    if (title.empty()) return nullptr;
    ViewPtr view = make<SectionTitleView>(title, style_, header);
    cache[section] = view;
    return view;
}

void TableView::tileSectionViews(const Rect& visible) {
    // The content position at the upper edge of the area below the top inset, where plain headers
    // come to rest.
    const double pinTop = contentOffset().y + contentInset().top;
    for (int header = 0; header < 2; ++header) {
        auto& shown = header ? headersShown_ : footersShown_;
        std::map<int, ViewPtr> next;
        // Only sections that reach into view can show a header or footer (a pinned header stays
        // within its section).
        const auto first = std::partition_point(sections_.begin(), sections_.end(), [&](const Section& sec) {
            // Sections that end at or above the visible top are skipped by binary search.
            return sec.bottom() <= visible.minY();
        });
        for (int s = int(first - sections_.begin()); s < int(sections_.size()); ++s) {
            const Section& section = sections_[size_t(s)];
            if (section.top >= visible.maxY()) break;
            const double h = header ? section.headerHeight : section.footerHeight;
            if (h <= 0) continue;
            double y = header ? section.top : section.footerTop();
            // For a section at 0 with a 22 point header and ten rows of 44, the rows end at 462.
            // At pinTop 100 the header sits at 100; at 450 it stays at 462 - 22 = 440, so the end
            // of the section pushes it out of sight.
            if (header && style_ == TableViewStyle::Plain && pinTop > y)
                y = std::max(section.top,
                             std::min(pinTop, section.footerTop() - h));  // pinned while its rows pass
            const Rect frame(0, y, size().width, h);
            if (!frame.intersects(visible)) continue;
            ViewPtr view;
            if (auto it = shown.find(s); it != shown.end()) {
                view = it->second;
                // Views carried over are taken out of the old map, so what remains in it after the
                // loop has left the screen and is removed.
                shown.erase(it);
            } else {
                view = makeSectionView(s, header != 0);
            }
            if (!view) continue;
            // A pinned header has to keep exact pace with the scrolling, so its frame must not
            // animate.
            View::performWithoutAnimation([&] { view->setFrame(frame); });
            // The count of cells is the index just above them, so headers cover the rows that pass
            // beneath.
            if (view->superview() != this) insertSubview(view, cellLayerCount());
            next[s] = view;
        }
        for (auto& [s, v] : shown) v->removeFromSuperview();
        shown = std::move(next);
    }
}

// ---- selection and scrolling

void TableView::cellTapped(TableViewCell& cell) {
    if (!allowsSelection_) return;
    const auto ip = indexPathForCell(cell);
    if (!ip) return;
    // The delegate called at the end may release the table.
    const auto keep = weak_from_this().lock();
    if (selected_ && *selected_ != *ip) {
        // A previous row out of sight has no cell to update; tile() sets the right state when it
        // comes back.
        if (auto previous = cellForRow(*selected_)) previous->setSelected(false);
    }
    selected_ = *ip;
    cell.setSelected(true);
    // Told last, when the selection is complete, so the delegate may deselect the row at once. A
    // tap on the selected row is reported again.
    if (auto d = delegate_.lock()) d->didSelectRow(*this, *ip);
}

void TableView::selectRow(const IndexPath& ip, bool animated, TableViewScrollPosition position) {
    if (!validRow(ip) || !allowsSelection_) return;
    if (selected_ && *selected_ != ip) {
        if (auto previous = cellForRow(*selected_)) previous->setSelected(false);
    }
    selected_ = ip;
    // Scrolls before looking up the cell, as a jump without animation can bring the row into view
    // first. If it arrives later, tile() marks it from selected_.
    if (position != TableViewScrollPosition::None) scrollToRow(ip, position, animated);
    if (auto cell = cellForRow(ip)) cell->setSelected(true);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
    if (selected_ == ip) selected_.reset();
    // The cell is reset even when the table's selection is a different row.
    if (auto cell = cellForRow(ip)) cell->setSelected(false, animated);
}

void TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    if (!validRow(ip)) return;
    const Rect r = rectForRow(ip);
    if (position == TableViewScrollPosition::None) {
        scrollRectToVisible(r, animated);
        return;
    }
    const EdgeInsets& in = contentInset();
    // The height between the insets. For a table of 480 with insets of 64 and 49 it is 367; a row
    // from 1000 to 1044 then gives an offset of 936 for Top, 774.5 for Middle and 613 for Bottom.
    const double visibleHeight = size().height - in.top - in.bottom;
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::Top:
            y = r.y() - in.top;
            break;
        case TableViewScrollPosition::Middle:
            y = r.midY() - in.top - visibleHeight / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = r.maxY() - in.top - visibleHeight;
            break;
        case TableViewScrollPosition::None:
            break;
    }
    // Rows near either end can't always reach the requested position, as the content stops at its
    // limits.
    y = std::clamp(y, minContentOffset().y, maxContentOffset().y);
    setContentOffset(Point(contentOffset().x, y), animated);
}

// ---- layout

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (needsReload_) {
        loadGeometry();
    } else {
        // The width may have changed. Restacking is enough for that and spares the data source a
        // new round of questions.
        placeSections();
    }
    tile();
}

void TableView::contentOffsetDidChange() {
    // With stale geometry, tile() would load in the middle of a scroll step; the pending layout
    // pass does the loading and tiling instead.
    if (!needsReload_) tile();
}

}  // namespace ui
