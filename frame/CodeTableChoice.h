#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/EduViewController.h"
#include "frame/ScreenLoad.h"
#include "frame/SuperViewController.h"
#include "net/T_Interface.h"
#include "records/T_category.h"

namespace frame {

// Pushes the single-choice picker of the entries' names on `stack`, reporting to `delegate`; the
// title goes on the bar once the picker is on the stack.
void pushCodeTablePicker(SuperViewControllerDelegate& stack, const std::vector<T_category>& entries,
                         std::weak_ptr<EduDelegate> delegate, const std::optional<std::string>& barTitle);

// Lets the user choose one entry of a flat server code table: under the screen's overlay the form
// waits for the table, keeps its entries in the screen's `entries` (the picker reports an index into
// them), then the picker opens on the screen's stack with the screen as its delegate. A table that
// does not come back opens an empty picker; a screen gone meanwhile opens nothing.
//
//   void EducationViewController::selectEdu() {
//       frame::chooseFromCodeTable(this, "QS_education", &EducationViewController::subMenuArray_, "学历");
//   }
//   void EducationViewController::selectIndex(int index) { /* subMenuArray_[index] was chosen */ }
template <class Screen>
void chooseFromCodeTable(Screen* screen, std::string table, std::vector<T_category> Screen::*entries,
                         std::optional<std::string> barTitle = std::nullopt) {
    load(
        screen, [table = std::move(table)] { return T_Interface().classify(table, 0); },
        [entries, barTitle = std::move(barTitle)](Screen& s, std::optional<std::vector<T_category>> list) {
            auto stack = s.myNavigationController();
            if (!stack) return;
            s.*entries = std::move(list).value_or(std::vector<T_category>{});
            pushCodeTablePicker(*stack, s.*entries, ui::weak(&s), barTitle);
        });
}

}  // namespace frame
