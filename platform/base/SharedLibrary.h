#pragma once
#include <string>

namespace base {

// A shared library opened while the program runs, for one the program does not link so that a start
// that never uses it does not map it (nor what it brings). Once opened it stays open until the
// program ends: the functions found in it may be kept anywhere.
class SharedLibrary {
  public:
    // Opens `file`, a name the loader looks up ("libxml2.so.2") or a path. When it cannot be opened,
    // failure() says why, in the loader's words.
    explicit SharedLibrary(const std::string& file);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool opened() const { return handle_ != nullptr; }
    const std::string& failure() const { return failure_; }

    // The function of that name; null when the library did not open or holds no such name.
    template <class Function>
    Function find(const char* name) const {
        return reinterpret_cast<Function>(symbol(name));
    }
    template <class Function>
    void find(Function& function, const char* name) const {
        function = find<Function>(name);
    }

  private:
    void* symbol(const char* name) const;

    void* handle_ = nullptr;
    std::string failure_;
};

}  // namespace base
