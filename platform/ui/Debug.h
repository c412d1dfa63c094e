#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

// Checks for the mistakes screens make most easily. In a debug build (tests included) a failed check
// prints what went wrong and aborts, so the fault shows where it is made; a release build prints
// only.
namespace ui {
class Label;
}

namespace ui::debug {

// Reports a misuse of the platform layer.
void misuse(const std::string& message);

// Views, layout and tables belong to the main thread: a change from a request thread races the
// frame being drawn. `what` names the operation.
void requireMainThread(const char* what);

// A delegate handed to a view is held weakly: one made inline and dropped at once leaves an empty
// table or a deaf field without a word. Checked one turn later: if the view still lives and the
// delegate is gone by then, that is reported. Debug builds only.
template <class T>
void expectKept(const std::weak_ptr<T>& delegate, const View& holder, const char* what);

// Text that is cut without a word: "" when the whole of a label's text shows, or when an ellipsis
// marks what is left out. Otherwise why it is cut: lines dropped at the bottom of the label by a
// break mode that does not truncate, a button's title left no room on its button (a label without
// width is not drawn) or drawn past the edge of its button, or text drawn past the edge of a view
// above the label that clips its subviews (for a scroll view: past the width of its content, which
// no scrolling brings into view).
// Glyphs are taken at their font size, so a line box a little taller than a tight label is not cut.
std::string cutText(const Label& label);

// Texts drawn over each other: "" when the ink of the label's text covers no text beside it.
// Otherwise which text it covers. Beside it: the labels and titled buttons under the same
// superview (for a button's title, beside the button too) that show (not hidden, not transparent,
// with text), compared where their glyphs put ink, so a frame reaching under a neighbour is fine
// while its text ends before the neighbour's begins. Where views that clip hide the common part, nothing
// is drawn over. Pictures and other views are not texts: a title over a picture is fine.
std::string overlappingText(const Label& label);

// Debug builds check every label as it is drawn, and every button's title as its button is drawn
// (a title without room is not drawn itself): a label whose text is cut (cutText) or drawn over
// another text (overlappingText) is reported on stderr, once per label, text and fault. A test may
// take the reports instead (an empty function puts the stderr report back).
using CutTextReporter = std::function<void(const Label& label, const std::string& why)>;
void setCutTextReporter(CutTextReporter reporter);

namespace detail {
void checkDrawnLabel(const Label& label);
void expectKeptLater(std::weak_ptr<const void> delegate, std::weak_ptr<const View> holder, const char* what);
}  // namespace detail

template <class T>
void expectKept([[maybe_unused]] const std::weak_ptr<T>& delegate, [[maybe_unused]] const View& holder,
                [[maybe_unused]] const char* what) {
#ifndef NDEBUG
    if (delegate.expired()) return;  // cleared on purpose
    detail::expectKeptLater(std::weak_ptr<const void>(delegate.lock()), holder.weak_from_this(), what);
#endif
}

}  // namespace ui::debug
