#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

// Screens known by their class name: made from the name (tab roots, a stack's rule that replaces one
// screen by another) and recognised by it, subclasses included (a class counts as each registered
// class it derives from). Registration is explicit, made once at start-up (static registrars would
// be dropped with their unreferenced object files):
//
//   ui::ClassRegistry::add<ResumeCenterViewController>("ResumeCenterViewController");
//   auto screen = ui::ClassRegistry::make("ResumeCenterViewController");
//   if (ui::ClassRegistry::isKindOf(*top, "ChangeResumeViewController")) ...
//
// Main thread.
class ClassRegistry {
  public:
    // Registers T under the name (replacing an earlier class of that name). T is made with make<T>(),
    // so its view is built as it is made.
    template <class T>
    static void add(const std::string& name);
    // Registers a name that can be recognised but not made (a class with no plain constructor).
    template <class T>
    static void addKind(const std::string& name);

    // A new screen of the class, or nullptr for a name nobody registered (or one that cannot be made).
    static ViewControllerPtr make(std::string_view name);
    // Whether the screen is of the named class or derives from it; false for unknown names.
    static bool isKindOf(const ViewController& screen, std::string_view name);
    static bool isRegistered(std::string_view name);
    // The names registered, sorted.
    static std::vector<std::string> names();
    // Forgets every class (tests).
    static void clear();

  private:
    struct Entry {
        std::function<ViewControllerPtr()> factory;
        std::function<bool(const ViewController&)> test;
    };
    static void put(const std::string& name, Entry entry);
};

template <class T>
void ClassRegistry::add(const std::string& name) {
    static_assert(std::is_base_of_v<ViewController, T>, "the registry holds screens");
    put(name, Entry{[] { return ViewControllerPtr(ui::make<T>()); },
                    [](const ViewController& c) { return dynamic_cast<const T*>(&c) != nullptr; }});
}

template <class T>
void ClassRegistry::addKind(const std::string& name) {
    static_assert(std::is_base_of_v<ViewController, T>, "the registry holds screens");
    put(name, Entry{nullptr, [](const ViewController& c) { return dynamic_cast<const T*>(&c) != nullptr; }});
}

}  // namespace ui
