#pragma once
#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

using gfx::ContentMode;
using gfx::Image;

// Shows a picture placed by its content mode (stretched to the bounds by default); an empty picture
// draws nothing. Only a resource picture, drawn for its frame, is ever stretched: a picture with a
// shape of its own (a photo, a logo, a crop: see gfx::Image::isResource) keeps its proportions,
// fitted whole in the bounds and centred, wherever a mode would stretch it. With a highlighted
// picture, it shows that one while highlighted. No touches by default.
class ImageView : public View {
  public:
    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(const Image& image);  // sized to the picture
    std::string className() const override { return "ImageView"; }

    const Image& image() const { return image_; }
    void setImage(const Image& image);
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);
    // How the picture is toned: extra opacity (buttons lighten disabled images) and darkening 0..1
    // (buttons darken pressed images).
    double imageAlpha() const { return imageAlpha_; }
    void setImageAlpha(double alpha);
    double darkening() const { return darkening_; }
    void setDarkening(double amount);

    // Draws a picture placed by a content mode with opacity and darkening (what an image view and a
    // button's background do); ScaleToFill fits a picture that is no resource, as above.
    static void drawImage(gfx::Painter& painter, const Image& image, const Rect& box, ContentMode mode,
                          double alpha, double darkening = 0);

    // The picture's size.
    Size sizeThatFits(Size size) const override;
    void draw(gfx::Painter& painter, const Rect& rect) override;

  private:
    Image image_;
    Image highlightedImage_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    double imageAlpha_ = 1;
    double darkening_ = 0;
    bool highlighted_ = false;
};

}  // namespace ui
