#pragma once
// Cell bookkeeping shared by the table and collection views; not for use outside platform/ui.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/IndexPath.h"

namespace ui::detail {

// Cells kept for reuse, pooled by their reuse identifier, and the factories registered to make new ones.
template <class Cell>
class CellReuse {
  public:
    using CellPtr = std::shared_ptr<Cell>;

    void registerFactory(const std::string& identifier, std::function<CellPtr()> factory) {
        factories_[identifier] = std::move(factory);
    }

    // The cell last handed back under the identifier, after its prepareForReuse(); nullptr when none.
    CellPtr take(const std::string& identifier) {
        auto pool = pools_.find(identifier);
        if (pool == pools_.end() || pool->second.empty()) return nullptr;
        CellPtr cell = std::move(pool->second.back());
        pool->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }

    // A new cell from the factory registered under the identifier; nullptr when none is.
    CellPtr make(const std::string& identifier) const {
        const auto factory = factories_.find(identifier);
        if (factory == factories_.end() || !factory->second) return nullptr;
        return factory->second();
    }

    // Keeps the cell under its reuse identifier (once); a cell without one is not reused.
    void put(const CellPtr& cell) {
        if (cell->reuseIdentifier().empty()) return;
        auto& pool = pools_[cell->reuseIdentifier()];
        if (std::find(pool.begin(), pool.end(), cell) == pool.end()) pool.push_back(cell);
    }

  private:
    std::unordered_map<std::string, std::vector<CellPtr>> pools_;
    std::unordered_map<std::string, std::function<CellPtr()>> factories_;
};

// The cells that show, by index path, in index path order.
template <class Cell>
using VisibleCells = std::map<IndexPath, std::shared_ptr<Cell>>;

template <class Cell>
std::shared_ptr<Cell> cellAt(const VisibleCells<Cell>& visible, const IndexPath& indexPath) {
    const auto it = visible.find(indexPath);
    return it == visible.end() ? nullptr : it->second;
}

template <class Cell>
std::optional<IndexPath> indexPathOf(const VisibleCells<Cell>& visible, const Cell& cell) {
    for (const auto& [ip, shown] : visible) {
        if (shown.get() == &cell) return ip;
    }
    return std::nullopt;
}

template <class Cell>
std::vector<IndexPath> indexPathsOf(const VisibleCells<Cell>& visible) {
    std::vector<IndexPath> out;
    out.reserve(visible.size());
    for (const auto& entry : visible) out.push_back(entry.first);
    return out;
}

template <class Cell>
std::vector<std::shared_ptr<Cell>> cellsOf(const VisibleCells<Cell>& visible) {
    std::vector<std::shared_ptr<Cell>> out;
    out.reserve(visible.size());
    for (const auto& entry : visible) out.push_back(entry.second);
    return out;
}

// Hands the cells of index paths not in `wanted` (sorted) to `release` and forgets them.
template <class Cell, class Release>
void releaseCellsNotIn(VisibleCells<Cell>& visible, const std::vector<IndexPath>& wanted, Release release) {
    for (auto it = visible.begin(); it != visible.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            release(it->second);
            it = visible.erase(it);
        } else {
            ++it;
        }
    }
}

// Shows the cell at the index path; a cell already showing elsewhere moves here.
template <class Cell>
void showCellAt(VisibleCells<Cell>& visible, const IndexPath& indexPath, const std::shared_ptr<Cell>& cell) {
    for (auto it = visible.begin(); it != visible.end(); ++it) {
        if (it->second == cell) {
            visible.erase(it);
            break;
        }
    }
    visible[indexPath] = cell;
}

}  // namespace ui::detail
