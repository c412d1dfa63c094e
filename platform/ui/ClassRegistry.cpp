/*
 * Maps class names to a factory and a type test: put() fills one shared, sorted map and the
 * lookups read it.
 */
#include "ui/ClassRegistry.h"

#include <map>

namespace ui {

namespace {

// A template because Entry is private to ClassRegistry, so only its members can name the type.
// std::less<> lets a string_view be looked up without building a string.
template <class Entry>
std::map<std::string, Entry, std::less<>>& entries() {
    static std::map<std::string, Entry, std::less<>> map;
    return map;
}

}  // namespace

void ClassRegistry::put(const std::string& name, Entry entry) {
    entries<Entry>()[name] = std::move(entry);
}

ViewControllerPtr ClassRegistry::make(std::string_view name) {
    const auto& map = entries<Entry>();
    const auto it = map.find(name);
    // A name added by addKind() has an empty factory and ends here, as an unknown name does.
    if (it == map.end() || !it->second.factory) return nullptr;
    return it->second.factory();
}

bool ClassRegistry::isKindOf(const ViewController& screen, std::string_view name) {
    const auto& map = entries<Entry>();
    const auto it = map.find(name);
    return it != map.end() && it->second.test(screen);
}

bool ClassRegistry::isRegistered(std::string_view name) {
    return entries<Entry>().count(name) > 0;
}

std::vector<std::string> ClassRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries<Entry>()) out.push_back(name);
    return out;
}

void ClassRegistry::clear() {
    entries<Entry>().clear();
}

}  // namespace ui
