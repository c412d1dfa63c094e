#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Control;
}

// Hears which chip of a MeSelectedView was deleted (its index from 0, before the deletion).
class MeSelectedDelegate {
  public:
    virtual ~MeSelectedDelegate() = default;
    virtual void deleteItem(int index) = 0;
};

// A strip listing what the user has chosen, one chip under another (chip k at y 15 + 45 k), each
// chip with its text and a delete button (tag k + 1). The strip grows with each chip and shrinks
// when one is deleted (1 point high when none is left). Main thread only.
class MeSelectedView : public ui::View {
  public:
    explicit MeSelectedView(const ui::Rect& frame);
    std::string className() const override { return "MeSelectedView"; }

    void addString(const std::string& text);
    // The action of every chip's delete button.
    void deleteClicked(ui::Control& button);
    int selectedCount() const;
    std::vector<std::string> selectedItem() const;

    // Held weakly: the screen that shows the strip.
    void setDelegate(std::weak_ptr<MeSelectedDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MeSelectedDelegate> delegate() const { return delegate_.lock(); }

  private:
    std::weak_ptr<MeSelectedDelegate> delegate_;
};
