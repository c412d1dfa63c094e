/*
 * Routes a blocking code-table read to one of three service classes, and turns entries already
 * read into a single-choice picker pushed on the caller's stack.
 */
#include "frame/CodeTableChoice.h"

#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"
#include "ui/Make.h"

namespace frame {

std::optional<std::vector<T_category>> readCodeTable(CodeTableReader reader, const std::string& table,
                                                     int parent, Outcome* outcome) {
    switch (reader) {
        case CodeTableReader::Company:
            return ITF_Company().classify(table, parent, outcome);
        case CodeTableReader::Public:
            return ITF_Other().classify(table, parent, outcome);
        // Breaks out to the return below the switch, so a value outside the three cases also reads
        // through T_Interface.
        case CodeTableReader::Person:
            break;
    }
    return T_Interface().classify(table, parent, outcome);
}

void pushCodeTablePicker(SuperViewControllerDelegate& stack, const std::vector<T_category>& entries,
                         std::weak_ptr<EduDelegate> delegate, const std::optional<std::string>& barTitle) {
    // The names keep the order of the entries, because the picker reports its choice as an index
    // into them.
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
