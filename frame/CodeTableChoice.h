#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/ChoiceOptions.h"
#include "frame/EduViewController.h"
#include "frame/SuperViewController.h"
#include "net/Outcome.h"
#include "records/T_category.h"

namespace frame {

// Whose copy of the code-table read a form uses: the person's (T_Interface), the company's
// (ITF_Company) or the public one (ITF_Other, which names a row by its "validity" when it has one).
enum class CodeTableReader { Person, Company, Public };

// One level of the table (blocking): the children of `parent`, 0 for the top level.
std::optional<std::vector<T_category>> readCodeTable(CodeTableReader reader, const std::string& table,
                                                     int parent, Outcome* outcome);

// Pushes the single-choice picker of the entries' names on `stack`, reporting to `delegate`; the
// title goes on the bar once the picker is on the stack.
void pushCodeTablePicker(SuperViewControllerDelegate& stack, const std::vector<T_category>& entries,
                         std::weak_ptr<EduDelegate> delegate, const std::optional<std::string>& barTitle);

// Lets the user choose one entry of a flat server code table: under the screen's overlay the form
// waits for the table, keeps its entries in the screen's `entries` (the picker reports an index into
// them), then the picker opens on the screen's stack with the screen as its delegate. A table that
// does not come back (no reply, or refused) opens nothing and leaves the form and its entries as they
// were: the failure is told once (ChoiceOptions), and a tap on the row asks again. Only the service's
// own empty table opens an empty picker. A screen gone meanwhile opens nothing.
//
//   void EducationViewController::selectEdu() {
//       frame::chooseFromCodeTable(this, "QS_education", &EducationViewController::subMenuArray_, "学历");
//   }
//   void EducationViewController::selectIndex(int index) { /* subMenuArray_[index] was chosen */ }
template <class Screen>
void chooseFromCodeTable(Screen* screen, std::string table, std::vector<T_category> Screen::*entries,
                         std::optional<std::string> barTitle = std::nullopt,
                         CodeTableReader reader = CodeTableReader::Person) {
    loadOptions(
        screen,
        [table = std::move(table), reader](Outcome* outcome) {
            return readCodeTable(reader, table, 0, outcome);
        },
        [entries, barTitle = std::move(barTitle)](Screen& s, std::vector<T_category>&& rows) {
            auto stack = s.myNavigationController();
            if (!stack) return;
            s.*entries = std::move(rows);
            pushCodeTablePicker(*stack, s.*entries, ui::weak(&s), barTitle);
        });
}

}  // namespace frame
