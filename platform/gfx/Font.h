#pragma once
#include <string>
#include <string_view>

namespace gfx {

// A face and a size in points. Every face, system or named, resolves to one installed CJK sans family
// (regular or bold), so Chinese and Latin text draw with one face and measure the same everywhere.
class Font {
  public:
    // The system font at 17 pt.
    Font();

    static Font system(double size);
    static Font boldSystem(double size);
    // A face by its platform name ("Helvetica", "Arial-BoldMT", "STHeitiSC-Light"): names containing
    // "Bold" (any case) give the bold face, every other name the regular one.
    static Font named(std::string_view name, double size);

    // The family all fonts resolve to ("Noto Sans CJK SC").
    static const std::string& family();
    // The family the font machinery actually loads for it: family() when it is installed, else the
    // fallback fontconfig chose.
    static std::string loadedFamily();
    // Starts loading the font machinery (fontconfig's configuration and caches, the family's regular
    // and bold faces) on the global queue, so that the first text measured finds it ready or under
    // way instead of loading it then. For the start of the program.
    static void prepareInBackground();

    // The name as given; "" for the system fonts.
    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    bool bold() const { return bold_; }
    Font withSize(double size) const;

    // Vertical metrics in points, from the font: ascent above the baseline, descent below it, and
    // the height of one line of text (what a one-line measure gives, before rounding up).
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    friend bool operator==(const Font& x, const Font& y) {
        return x.size_ == y.size_ && x.bold_ == y.bold_ && x.name_ == y.name_;
    }

  private:
    Font(std::string name, double size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}
    std::string name_;
    double size_ = 17;
    bool bold_ = false;
};

}  // namespace gfx
