#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Control.h"

namespace ui {

class Label;
using gfx::Font;
class ImageView;

enum class ButtonType {
    Custom,  // draws only what it is given; white titles by default
    System,  // tinted blue titles that fade while pressed
};

enum class ContentAlignment { Center, Left, Right, Fill };

// A control with a title, an image and a background image per state (normal, highlighted, selected,
// disabled; a state without its own value uses the normal one). The image sits left of the title and
// the pair is centred in the content rectangle (bounds less contentEdgeInsets); title and image
// insets shift each within it. The background image fills the bounds (a picture that is no resource,
// a logo or a photo, fitted whole in them and centred, as an image view does). A button with neither
// title nor image is an invisible tap area.
class Button : public Control {
  public:
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(const Rect& frame, ButtonType type = ButtonType::Custom);
    ~Button() override;

    static std::shared_ptr<Button> custom(const Rect& frame = {});
    static std::shared_ptr<Button> system(const Rect& frame = {});

    std::string className() const override { return "Button"; }
    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, unsigned state = StateNormal);
    void setTitleColor(const Color& color, unsigned state = StateNormal);
    void setImage(const gfx::Image& image, unsigned state = StateNormal);
    void setBackgroundImage(const gfx::Image& image, unsigned state = StateNormal);
    // The value set for exactly that state, or nullopt.
    std::optional<std::string> title(unsigned state) const;
    std::optional<Color> titleColor(unsigned state) const;
    gfx::Image image(unsigned state) const;
    gfx::Image backgroundImage(unsigned state) const;
    // What shows in the current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    gfx::Image currentImage() const;
    gfx::Image currentBackgroundImage() const;

    const Font& titleFont() const;
    void setTitleFont(const Font& font);
    // The label showing the title and the view showing the image (laid out by the button; frames
    // are current after layoutIfNeeded()).
    Label& titleLabel();
    const Label& titleLabel() const { return *titleLabel_; }
    ImageView& imageView();

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    ContentAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentAlignment alignment);

    // Images darken while pressed (without an image of their own for it) / lighten while disabled.
    bool adjustsImageWhenHighlighted() const { return dimWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return dimWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on);

    // Title and image with the insets; the background image alone gives its own size.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Painter& painter, const Rect& rect) override;

  protected:
    void stateDidChange() override;

  private:
    template <class T>
    using PerState = std::array<std::optional<T>, 8>;
    template <class T>
    static const std::optional<T>& lookup(const PerState<T>& values, unsigned state);
    void build();
    void refreshContent();
    bool hasOwn(const PerState<gfx::Image>& values, unsigned state) const;

    ButtonType type_;
    PerState<std::string> titles_;
    PerState<Color> titleColors_;
    PerState<gfx::Image> images_;
    PerState<gfx::Image> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    ContentAlignment hAlign_ = ContentAlignment::Center;
    bool dimWhenHighlighted_ = true;
    bool dimWhenDisabled_ = true;
};

}  // namespace ui
