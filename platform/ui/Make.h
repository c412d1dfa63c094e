#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/Debug.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

// Short ways to make the views every screen makes over and over, from small style values:
//
//   const ui::TextStyle title{gfx::Font::system(14), gfx::Color::gray(0.3)};
//   auto name = ui::makeLabel(ui::takeTop(area, 30), "姓名", title);
//   auto save = ui::makeButton(Rect(20, 300, 280, 40), "保存", {gfx::Font::boldSystem(16), Color::white()},
//                              {.background = skin, .cornerRadius = 5});
namespace ui {

class Button;
class ImageView;
class Label;
class TextField;

// How text is set: font, colour, alignment and lines (0: as many as fit). Without an alignment a
// label's or a field's text starts at the left and a button's title is centred, as the platform's
// buttons are.
struct TextStyle {
    gfx::Font font = gfx::Font::system(15);
    Color color = Color::black();
    std::optional<gfx::TextAlign> alignment = std::nullopt;
    int lines = 1;
};

// How a view's box looks.
struct BoxStyle {
    Color background = Color::clear();
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    bool clips = false;
};

// Applies the box style to any view.
void applyBox(View& view, const BoxStyle& box);

std::shared_ptr<Label> makeLabel(const Rect& frame, std::string text, const TextStyle& style = {},
                                 const BoxStyle& box = {});
// A custom button with the title in the style's font and colour (normal state); the title is centred
// unless the style aligns it to a side.
std::shared_ptr<Button> makeButton(const Rect& frame, const std::string& title, const TextStyle& style = {},
                                   const BoxStyle& box = {});
// A custom button showing a picture, with no title.
std::shared_ptr<Button> makeImageButton(const Rect& frame, const gfx::Image& image, const BoxStyle& box = {});
std::shared_ptr<TextField> makeTextField(const Rect& frame, std::string placeholder,
                                         const TextStyle& style = {}, const BoxStyle& box = {});
std::shared_ptr<ImageView> makeImageView(const Rect& frame, const gfx::Image& image = {},
                                         const BoxStyle& box = {});
// A plain view: a row's background, a separator.
std::shared_ptr<View> makeBox(const Rect& frame, const BoxStyle& box);

// ---- rectangle slicing. The take* functions cut a strip off one side of `area` and return it;
// `area` keeps the rest, less `gap` between the two. A strip larger than the area takes all of it.
Rect takeTop(Rect& area, double height, double gap = 0);
Rect takeBottom(Rect& area, double height, double gap = 0);
Rect takeLeft(Rect& area, double width, double gap = 0);
Rect takeRight(Rect& area, double width, double gap = 0);
// `count` equal columns / rows with `gap` between them (none for a count below 1).
std::vector<Rect> splitColumns(const Rect& area, int count, double gap = 0);
std::vector<Rect> splitRows(const Rect& area, int count, double gap = 0);

// ---- a screen or view as itself
// The object as a shared pointer of its own class, for handing itself to a view as a delegate
// without casts: `table->setDataSource(ui::shared(this));`. The object must be held by a shared
// pointer already (made with make<T>).
template <class T>
std::shared_ptr<T> shared(T* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
}
template <class T>
std::weak_ptr<T> weak(T* self) {
    return shared(self);
}

// ---- typed cell reuse
// A cell of class T for the identifier: one handed back for reuse, else a new one (made with the
// style). A reused cell of another class is a misuse (two classes under one identifier).
template <class T>
std::shared_ptr<T> dequeue(TableView& table, const std::string& identifier,
                           TableViewCellStyle style = TableViewCellStyle::Default) {
    if (TableViewCellPtr reused = table.dequeueReusableCell(identifier)) {
        if (auto typed = std::dynamic_pointer_cast<T>(reused)) return typed;
        debug::misuse("the cell reused under \"" + identifier + "\" is of another class");
    }
    return make<T>(style, identifier);
}

}  // namespace ui
