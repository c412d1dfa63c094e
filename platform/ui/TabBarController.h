#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Control.h"
#include "ui/ViewController.h"

namespace ui {

class ImageView;
class Label;
class TabBarController;

// How a controller shows in a tab bar: a title, an image and a selected image (drawn as they are,
// in their own colours), and the title's colour for the normal and the selected state and its font.
// Changes show at once in a tab bar that shows the item.
class TabBarItem {
  public:
    TabBarItem();
    TabBarItem(const TabBarItem&) = delete;
    TabBarItem& operator=(const TabBarItem&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const gfx::Image& image() const { return image_; }
    void setImage(gfx::Image image);
    // The picture while selected; the plain image when none is set.
    const gfx::Image& selectedImage() const { return selectedImage_.empty() ? image_ : selectedImage_; }
    void setSelectedImage(gfx::Image image);
    // For StateNormal or StateSelected (other states are the normal one). Unset: grey, and the
    // platform's blue when selected.
    Color titleColor(unsigned state) const;
    void setTitleColor(const Color& color, unsigned state = StateNormal);
    const gfx::Font& titleFont() const { return font_; }
    void setTitleFont(const gfx::Font& font);

  private:
    friend class TabBar;
    void changed();

    std::string title_;
    gfx::Image image_;
    gfx::Image selectedImage_;
    std::optional<Color> normalColor_;
    std::optional<Color> selectedColor_;
    gfx::Font font_;
    std::function<void()> onChange_;  // set by the tab bar that shows the item
};

// The bar of a tab bar controller: one button per item, side by side, the selected one drawn in its
// selected look. A light background with a hairline on top, or the background image stretched over
// the bar, or the background colour when one is set.
class TabBar : public View {
  public:
    static constexpr double kHeight = 49;

    explicit TabBar(const Rect& frame);
    std::string className() const override { return "TabBar"; }

    const gfx::Image& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::Image image);
    int selectedIndex() const { return selected_; }
    size_t itemCount() const { return buttons_.size(); }
    // The button of an item (for finding and tapping), or nullptr.
    Control* itemButton(size_t index) const;

    void layoutSubviews() override;
    void draw(gfx::Painter& painter, const Rect& rect) override;

  private:
    friend class TabBarController;
    void setItems(const std::vector<TabBarItem*>& items);
    void setSelectedIndex(int index);

    gfx::Image backgroundImage_;
    std::vector<std::shared_ptr<Control>> buttons_;
    std::vector<TabBarItem*> items_;
    int selected_ = -1;
    std::function<void(int)> onTap_;
};

// Told of the user's choices in a tab bar. The defaults allow every choice and do nothing.
class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked before a tapped tab is selected (also the selected one); false leaves the selection.
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    // After a tap selected a tab (also when it was selected already).
    virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

// Shows one of its child controllers at a time, filling the whole view, with the tab bar drawn over
// the bottom 49 points of it. Tapping a tab asks the delegate, switches and tells the delegate;
// setting the selection in code switches without asking. Switching sends the appearance calls to
// the old and the new child while the tab bar controller shows.
class TabBarController : public ViewController {
  public:
    TabBarController();
    ~TabBarController() override;

    // Replaces the children; the first is selected (none when the list is empty).
    void setViewControllers(std::vector<ViewControllerPtr> controllers);
    const std::vector<ViewControllerPtr>& viewControllers() const { return tabs_; }

    // -1 when there are no tabs. Out-of-range indexes are ignored.
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;
    // Selects the tab of a child; ignored for a controller that is not one.
    void setSelectedViewController(const ViewController* controller);

    TabBar& tabBar() { return *tabBar_; }
    // Hides or shows the bar; nothing is resized (the content fills the view either way).
    bool isTabBarHidden() const { return tabBar_->isHidden(); }
    void setTabBarHidden(bool hidden) { tabBar_->setHidden(hidden); }

    // Held weakly.
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }

    void loadView() override;

  private:
    void show(int index);
    void tapped(int index);
    void refreshItems();

    std::vector<ViewControllerPtr> tabs_;
    int selected_ = -1;
    std::shared_ptr<TabBar> tabBar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
