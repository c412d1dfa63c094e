/*
 * Builds both lists in one pass, in the order chosen, and tells the delegate, if still alive,
 * before dismissing, even when nothing was chosen.
 */
#include "browse/ChoiceIndustryViewController.h"

void ChoiceIndustryViewController::saveClicked() {
    std::string names, ids;
    for (const auto& [name, id] : chosen_) {
        names += (names.empty() ? "" : ",") + name;
        ids += (ids.empty() ? "" : ",") + id;
    }
    record("saveClicked");
    if (auto d = delegate_.lock()) d->mutableChoiceByContent(names, ids);
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
