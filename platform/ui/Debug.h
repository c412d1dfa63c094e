#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

// Checks for the mistakes screens make most easily. In a debug build (tests included) a failed check
// prints what went wrong and aborts, so the fault shows where it is made; a release build prints
// only.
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

namespace detail {
void expectKeptLater(std::weak_ptr<const void> delegate, std::weak_ptr<const View> holder, const char* what);
}

template <class T>
void expectKept([[maybe_unused]] const std::weak_ptr<T>& delegate, [[maybe_unused]] const View& holder,
                [[maybe_unused]] const char* what) {
#ifndef NDEBUG
    if (delegate.expired()) return;  // cleared on purpose
    detail::expectKeptLater(std::weak_ptr<const void>(delegate.lock()), holder.weak_from_this(), what);
#endif
}

}  // namespace ui::debug
