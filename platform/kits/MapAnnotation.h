#pragma once
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "kits/Geo.h"
#include "ui/View.h"

namespace kits {

// Something placed on a map at a coordinate, with a title its bubble shows.
class Annotation {
  public:
    virtual ~Annotation() = default;
    virtual Coordinate coordinate() const = 0;
    virtual std::string title() const { return {}; }
};

// The plain annotation: a settable coordinate and title.
class PointAnnotation : public Annotation {
  public:
    PointAnnotation() = default;
    PointAnnotation(Coordinate coordinate, std::string title)
        : coordinate_(coordinate), title_(std::move(title)) {}
    Coordinate coordinate() const override { return coordinate_; }
    void setCoordinate(Coordinate coordinate) { coordinate_ = coordinate; }
    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

  private:
    Coordinate coordinate_;
    std::string title_;
};

// The view that stands for an annotation on a map. The map places it so that its centre lies
// centerOffset away from the annotation's point, and handles its taps (the view itself takes none).
class AnnotationView : public ui::View {
  public:
    AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
    std::string className() const override { return "AnnotationView"; }

    const std::shared_ptr<Annotation>& annotation() const { return annotation_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    ui::Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(ui::Point offset);
    // Where the bubble's pointer touches the view (its bounds); the top centre by default.
    virtual ui::Point calloutAnchor() const;

  private:
    std::shared_ptr<Annotation> annotation_;
    std::string reuseIdentifier_;
    ui::Point centerOffset_;
};

enum class PinColor { Red = 0, Green = 1, Purple = 2 };

// A map pin: a round head on a short point, whose tip stands on the annotation's point.
class PinAnnotationView : public AnnotationView {
  public:
    static constexpr double kWidth = 22;
    static constexpr double kHeight = 34;
    static constexpr double kHeadRadius = 9;

    PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
    std::string className() const override { return "PinAnnotationView"; }

    PinColor pinColor() const { return pinColor_; }
    void setPinColor(PinColor color);
    // The pins of this map never fall in; the flag is kept for callers that set it.
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool animates) { animatesDrop_ = animates; }

    // The head's centre in the view's bounds, and the colour it is painted in.
    static ui::Point headCenter() { return {kWidth / 2, kHeadRadius + 1}; }
    static gfx::Color colorOf(PinColor color);

    ui::Point calloutAnchor() const override { return {kWidth / 2, 0}; }
    void draw(gfx::Painter& painter, const ui::Rect& rect) override;

  private:
    PinColor pinColor_ = PinColor::Red;
    bool animatesDrop_ = false;
};

}  // namespace kits
