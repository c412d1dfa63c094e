#include "ui/Debug.h"

#include <cstdio>
#include <cstdlib>

#include "base/Queue.h"
#include "ui/View.h"

namespace ui::debug {

void misuse(const std::string& message) {
    std::fprintf(stderr, "ui misuse: %s\n", message.c_str());
    std::fflush(stderr);
#ifndef NDEBUG
    std::abort();
#endif
}

void requireMainThread(const char* what) {
    if (!base::isMainThread()) misuse(std::string(what) + " off the main thread");
}

namespace detail {

void expectKeptLater(std::weak_ptr<const void> delegate, std::weak_ptr<const View> holder, const char* what) {
    base::mainQueue().async([delegate = std::move(delegate), holder = std::move(holder), what] {
        if (!holder.expired() && delegate.expired()) {
            misuse(std::string(what) + " was released right after it was set (nothing else holds it)");
        }
    });
}

}  // namespace detail

}  // namespace ui::debug
