#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/CellReuse.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;

// One item of a collection view: a view with a content view for what it shows. Collection views
// reuse cells by their reuse identifier; prepareForReuse() runs before a cell is handed out again.
class CollectionViewCell : public View {
  public:
    CollectionViewCell();
    explicit CollectionViewCell(const Rect& frame);
    ~CollectionViewCell() override;

    View& contentView() { return *contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}

  private:
    friend class CollectionView;
    ViewPtr contentView_;
    std::string reuseIdentifier_;
};
using CollectionViewCellPtr = std::shared_ptr<CollectionViewCell>;

enum class ScrollDirection { Vertical, Horizontal };

// Items of one size in lines: a horizontal flow fills columns top to bottom and scrolls sideways,
// a vertical one fills rows left to right and scrolls down. Each section starts a new line.
struct FlowLayout {
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;       // between lines (along the scrolling)
    double minimumInteritemSpacing = 10;  // between the items of a line
    EdgeInsets sectionInset;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
};

enum class CollectionViewScrollPosition {
    None,
    Left,
    CenteredHorizontally,
    Right,
    Top,
    CenteredVertically,
    Bottom
};

// What a collection view shows; cellForItem should take its cell from dequeueReusableCell.
class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItems(CollectionView& view, int section) = 0;
    virtual CollectionViewCellPtr cellForItem(CollectionView& view, const IndexPath& indexPath) = 0;
};

// A grid of items in a flow layout, on a scroll view (the delegate is the scroll view's). Item places
// follow from the layout by arithmetic, and only the items that show have cells, so the number of items
// costs nothing: a strip of 32767 pictures holds a cell or two. The data source is held weakly and
// asked on the first layout and on reloadData.
class CollectionView : public ScrollView {
  public:
    explicit CollectionView(const Rect& frame = {}, const FlowLayout& layout = {});
    ~CollectionView() override;

    const FlowLayout& layout() const { return layout_; }
    void setLayout(const FlowLayout& layout);
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }

    void reloadData();
    int numberOfSections();
    int numberOfItems(int section);

    // Cells: a registered class (made with no arguments) or factory per identifier; dequeue hands back
    // a reusable cell or makes one (nullptr when nothing is registered under the identifier).
    void registerCell(const std::string& identifier, std::function<CollectionViewCellPtr()> factory);
    template <class T>
    void registerCellClass(const std::string& identifier) {
        registerCell(identifier, [] { return std::static_pointer_cast<CollectionViewCell>(make<T>()); });
    }
    CollectionViewCellPtr dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    // The cell showing the item, or nullptr when it does not show.
    CollectionViewCellPtr cellForItem(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    // Items that show now, in order, and their cells.
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::vector<CollectionViewCellPtr> visibleCells();
    // Where an item lies in the content (empty when it does not exist).
    Rect rectForItem(const IndexPath& indexPath);
    void scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange() override;

  private:
    struct Section {
        int items = 0;
        double start = 0;  // along the scrolling
        double length = 0;
    };
    bool horizontal() const { return layout_.scrollDirection == ScrollDirection::Horizontal; }
    void ensureLoaded();
    void loadGeometry();
    void placeSections();
    int itemsPerLine() const;
    std::vector<IndexPath> itemsIn(const Rect& rect) const;
    Rect itemRect(int section, int item) const;
    void tile();
    void enqueue(const CollectionViewCellPtr& cell);

    FlowLayout layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    bool needsReload_ = true;
    bool tiling_ = false;
    std::vector<Section> sections_;
    detail::VisibleCells<CollectionViewCell> visible_;
    detail::CellReuse<CollectionViewCell> reuse_;
};

}  // namespace ui
