/*
 * Lays out items of one size by arithmetic and keeps cells only for those that meet the visible
 * bounds. loadGeometry() takes the counts from the data source, placeSections() turns them into
 * section starts, lengths and the content size, and tile() compares the items now in the bounds
 * with visible_, pooling the cells that left and asking the source for those that came. Scrolling
 * needs only tile(), while a layout pass places the sections again first. While needsReload_ is
 * set the counts are out of date, so the queries go through ensureLoaded() before they answer.
 */
#include "ui/CollectionView.h"

#include <algorithm>
#include <cmath>

#include "ui/Debug.h"

namespace ui {

namespace {

constexpr double kEdgeEpsilon = 1e-6;  // items touching the visible edge do not count as showing

}  // namespace

// ---- cell

CollectionViewCell::CollectionViewCell() : CollectionViewCell(Rect(0, 0, 50, 50)) {}

CollectionViewCell::CollectionViewCell(const Rect& frame) : View(frame) {
    contentView_ = make<View>(bounds());
    contentView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(contentView_);
}

CollectionViewCell::~CollectionViewCell() = default;

// ---- collection view

CollectionView::CollectionView(const Rect& frame, const FlowLayout& layout)
    : ScrollView(frame), layout_(layout) {}

CollectionView::~CollectionView() = default;

void CollectionView::setLayout(const FlowLayout& layout) {
    layout_ = layout;
    // With a reload pending the layout is only stored; loadGeometry() will place the sections by
    // it.
    if (!needsReload_) {
        placeSections();
        tile();
    }
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    debug::expectKept(dataSource_, *this, "collection view data source");
    // The new source is not asked here; the next layout pass or query does that.
    needsReload_ = true;
    setNeedsLayout();
}

void CollectionView::reloadData() {
    // All cells go back to the pool first. tile() keeps a cell it finds under a wanted index path,
    // so without this the old contents would stay on screen.
    for (auto& [ip, cell] : visible_) enqueue(cell);
    visible_.clear();
    loadGeometry();
    // Fewer items can leave the offset beyond the end of the content. It is pulled back into range
    // only when no drag, deceleration or animation is moving it.
    if (!isDragging() && !isDecelerating() && !isScrollAnimating()) {
        const Point now = contentOffset();
        const Point lo = minContentOffset(), hi = maxContentOffset();
        const Point clamped(std::clamp(now.x, lo.x, hi.x), std::clamp(now.y, lo.y, hi.y));
        if (clamped != now) setContentOffset(clamped);
    }
    tile();
}

void CollectionView::ensureLoaded() {
    if (needsReload_) {
        loadGeometry();
        tile();
    }
}

int CollectionView::numberOfSections() {
    ensureLoaded();
    return int(sections_.size());
}

int CollectionView::numberOfItems(int section) {
    ensureLoaded();
    if (section < 0 || section >= int(sections_.size())) return 0;
    return sections_[size_t(section)].items;
}

void CollectionView::loadGeometry() {
    // Cleared before the source is asked, so a source that queries this view from its callbacks
    // does not start a second load; it sees the sections added so far.
    needsReload_ = false;
    sections_.clear();
    // A source that is gone leaves no sections, and a negative count is taken as zero.
    if (const auto source = dataSource_.lock()) {
        const int count = std::max(0, source->numberOfSections(*this));
        for (int s = 0; s < count; ++s)
            sections_.push_back({std::max(0, source->numberOfItems(*this, s)), 0, 0});
    }
    placeSections();
}

// A line of n items has n - 1 gaps, so one spacing is added to the room before dividing by the
// pitch. With 320 of room, items of 50 and spacing 10, (320 + 10) / 60 gives 5. The epsilon keeps
// an exact fit from rounding down, and the result is at least 1 because callers divide by it.
int CollectionView::itemsPerLine() const {
    const EdgeInsets& in = layout_.sectionInset;
    const EdgeInsets& content = contentInset();
    const double extent = horizontal() ? size().height - content.top - content.bottom - in.top - in.bottom
                                       : size().width - content.left - content.right - in.left - in.right;
    const double item = horizontal() ? layout_.itemSize.height : layout_.itemSize.width;
    const double pitch = item + layout_.minimumInteritemSpacing;
    if (!(pitch > 0)) return 1;
    return std::max(1, int(std::floor((extent + layout_.minimumInteritemSpacing + kEdgeEpsilon) / pitch)));
}

void CollectionView::placeSections() {
    const EdgeInsets& in = layout_.sectionInset;
    const double leadInset = horizontal() ? in.left : in.top;
    const double trailInset = horizontal() ? in.right : in.bottom;
    const double item = horizontal() ? layout_.itemSize.width : layout_.itemSize.height;
    const int perLine = itemsPerLine();
    double along = 0;
    for (Section& s : sections_) {
        s.start = along;
        // Rounds up: 11 items at 5 per line make 3 lines, which with items of 50 and line spacing
        // 10 take 3 * 50 + 2 * 10 = 170 plus the insets. An empty section gets length 0, without
        // insets, so the next one starts at the same place.
        const int lines = (s.items + perLine - 1) / perLine;
        s.length =
            lines > 0 ? leadInset + lines * item + (lines - 1) * layout_.minimumLineSpacing + trailInset : 0;
        along += s.length;
    }
    const EdgeInsets& content = contentInset();
    if (horizontal()) {
        // Across the scrolling the content fills the room inside the insets, or more when one item
        // with its section insets needs it.
        const double cross = std::max(size().height - content.top - content.bottom,
                                      in.top + layout_.itemSize.height + in.bottom);
        setContentSize(Size(along, std::max(0.0, cross)));
    } else {
        const double cross = std::max(size().width - content.left - content.right,
                                      in.left + layout_.itemSize.width + in.right);
        setContentSize(Size(std::max(0.0, cross), along));
    }
}

Rect CollectionView::itemRect(int section, int item) const {
    const Section& s = sections_[size_t(section)];
    const EdgeInsets& in = layout_.sectionInset;
    const int perLine = itemsPerLine();
    const int line = item / perLine, place = item % perLine;
    const Size is = layout_.itemSize;
    if (horizontal()) {
        return Rect(s.start + in.left + line * (is.width + layout_.minimumLineSpacing),
                    in.top + place * (is.height + layout_.minimumInteritemSpacing), is.width, is.height);
    }
    return Rect(in.left + place * (is.width + layout_.minimumInteritemSpacing),
                s.start + in.top + line * (is.height + layout_.minimumLineSpacing), is.width, is.height);
}

Rect CollectionView::rectForItem(const IndexPath& ip) {
    ensureLoaded();
    if (ip.section < 0 || ip.section >= int(sections_.size()) || ip.row < 0 ||
        ip.row >= sections_[size_t(ip.section)].items)
        return {};
    return itemRect(ip.section, ip.row);
}

// Goes through sections, lines and places in rising order, so the result is sorted as the binary
// search in releaseCellsNotIn() requires.
std::vector<IndexPath> CollectionView::itemsIn(const Rect& rect) const {
    std::vector<IndexPath> out;
    const Rect area = rect.inset(kEdgeEpsilon, kEdgeEpsilon);
    if (area.isEmpty() || sections_.empty()) return out;
    const double lo = horizontal() ? area.minX() : area.minY();
    const double hi = horizontal() ? area.maxX() : area.maxY();
    const double leadInset = horizontal() ? layout_.sectionInset.left : layout_.sectionInset.top;
    const double item = horizontal() ? layout_.itemSize.width : layout_.itemSize.height;
    const double pitch = item + layout_.minimumLineSpacing;
    const int perLine = itemsPerLine();
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[size_t(s)];
        // Sections lie one after another, so those ending before the area are skipped and the
        // first one starting past it ends the search.
        if (sec.items == 0 || sec.start + sec.length <= lo) continue;
        if (sec.start >= hi) break;
        const int lines = (sec.items + perLine - 1) / perLine;
        const double base = sec.start + leadInset;
        int firstLine = pitch > 0 ? int(std::floor((lo - base) / pitch)) : 0;
        firstLine = std::clamp(firstLine, 0, lines - 1);
        for (int line = firstLine; line < lines; ++line) {
            const double lineStart = base + line * pitch;
            if (lineStart >= hi) break;
            if (lineStart + item <= lo) continue;
            for (int k = 0; k < perLine; ++k) {
                const int i = line * perLine + k;
                if (i >= sec.items) break;
                if (itemRect(s, i).intersects(area)) out.emplace_back(s, i);
            }
        }
    }
    return out;
}

// ---- cells

void CollectionView::registerCell(const std::string& identifier,
                                  std::function<CollectionViewCellPtr()> factory) {
    reuse_.registerFactory(identifier, std::move(factory));
}

CollectionViewCellPtr CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    if (CollectionViewCellPtr cell = reuse_.take(identifier)) return cell;
    CollectionViewCellPtr cell = reuse_.make(identifier);
    // The identifier is what put() pools by; a new cell without it would be dropped instead of
    // reused.
    if (cell) cell->reuseIdentifier_ = identifier;
    return cell;
}

void CollectionView::enqueue(const CollectionViewCellPtr& cell) {
    if (!cell) return;
    // A cell that has since been put into another view is left there.
    if (cell->superview() == this) cell->removeFromSuperview();
    reuse_.put(cell);
}

CollectionViewCellPtr CollectionView::cellForItem(const IndexPath& ip) {
    ensureLoaded();
    return detail::cellAt(visible_, ip);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
    ensureLoaded();
    return detail::indexPathOf(visible_, cell);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    ensureLoaded();
    return detail::indexPathsOf(visible_);
}

std::vector<CollectionViewCellPtr> CollectionView::visibleCells() {
    ensureLoaded();
    return detail::cellsOf(visible_);
}

void CollectionView::tile() {
    // The source or a change of offset can lead back here during a pass; the nested call returns
    // at once.
    if (tiling_) return;
    tiling_ = true;
    // Code run from the source may drop the last reference to this view, which must live until
    // tiling_ is reset.
    const auto keep = weak_from_this().lock();
    if (needsReload_) loadGeometry();
    const std::vector<IndexPath> wanted = size().isEmpty() ? std::vector<IndexPath>() : itemsIn(bounds());
    // Cells that left are pooled before new ones are asked for, so the source can dequeue them in
    // this same pass.
    detail::releaseCellsNotIn(visible_, wanted, [&](const CollectionViewCellPtr& cell) { enqueue(cell); });
    const auto source = dataSource_.lock();
    for (const IndexPath& ip : wanted) {
        if (auto found = visible_.find(ip); found != visible_.end()) {
            found->second->setFrame(itemRect(ip.section, ip.row));
            continue;
        }
        // Goes on rather than stopping, so cells already showing still get their frames when the
        // source is gone.
        if (!source) continue;
        CollectionViewCellPtr cell = source->cellForItem(*this, ip);
        if (!cell) continue;
        detail::showCellAt(visible_, ip, cell);
        // A reused cell still has its old frame; without this it could be seen gliding to its new
        // place. Index 0 puts it behind the view's other subviews.
        View::performWithoutAnimation([&] {
            cell->setFrame(itemRect(ip.section, ip.row));
            if (cell->superview() != this) insertSubview(cell, 0);
        });
    }
    tiling_ = false;
}

void CollectionView::scrollToItem(const IndexPath& ip, CollectionViewScrollPosition position, bool animated) {
    const Rect r = rectForItem(ip);
    if (r.isEmpty()) return;
    if (position == CollectionViewScrollPosition::None) {
        scrollRectToVisible(r, animated);
        return;
    }
    const EdgeInsets& in = contentInset();
    const Size s = size();
    // Starts from the current offset, so a position changes one axis and leaves the other.
    Point target = contentOffset();
    switch (position) {
        case CollectionViewScrollPosition::Left:
            target.x = r.x() - in.left;
            break;
        case CollectionViewScrollPosition::CenteredHorizontally:
            target.x = r.midX() - s.width / 2;
            break;
        case CollectionViewScrollPosition::Right:
            target.x = r.maxX() - s.width + in.right;
            break;
        case CollectionViewScrollPosition::Top:
            target.y = r.y() - in.top;
            break;
        case CollectionViewScrollPosition::CenteredVertically:
            target.y = r.midY() - s.height / 2;
            break;
        case CollectionViewScrollPosition::Bottom:
            target.y = r.maxY() - s.height + in.bottom;
            break;
        case CollectionViewScrollPosition::None:
            break;
    }
    // Items near an end cannot always reach the position asked for: centring one at y 0 to 50 in a
    // height of 400 gives 25 - 200 = -175, which is raised to the minimum offset.
    const Point lo = minContentOffset(), hi = maxContentOffset();
    target = {std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)};
    setContentOffset(target, animated);
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Sections are placed again even when the counts stand, because a new size or inset can change
    // the items per line.
    if (needsReload_)
        loadGeometry();
    else
        placeSections();
    tile();
}

void CollectionView::contentOffsetDidChange() {
    // With a reload pending, tile() would ask the source for its counts in the middle of a scroll
    // change; that is left to layout or a query.
    if (!needsReload_) tile();
}

}  // namespace ui
