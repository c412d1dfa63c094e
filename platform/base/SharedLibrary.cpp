#include "base/SharedLibrary.h"

#include <dlfcn.h>

namespace base {

SharedLibrary::SharedLibrary(const std::string& file) {
    // RTLD_LOCAL: the library's names stay its own, found only through find().
    handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        failure_ = why ? why : file + ": cannot be opened";
    }
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace base
