#include "frame/CodeTableChoice.h"

#include "ui/Make.h"

namespace frame {

void pushCodeTablePicker(SuperViewControllerDelegate& stack, const std::vector<T_category>& entries,
                         std::weak_ptr<EduDelegate> delegate, const std::optional<std::string>& barTitle) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const T_category& c : entries) names.push_back(c.c_name);
    auto picker = ui::make<EduViewController>();
    picker->setViewWithNSArray(names);
    picker->setDelegate(std::move(delegate));
    stack.pushAndDisplayViewController(picker);
    if (barTitle) picker->setBarTitle(*barTitle);
}

}  // namespace frame
