#pragma once
// What the tests of the resume list and the creation steps share: a stored person, a stack under a
// plain root screen, the application's screens registered by name, and rows of resume replies.
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "frame/CustomAlertView.h"
#include "frame/CustomNavigationController.h"
#include "frame/SuperViewController.h"
#include "resume/ResumeCenterView.h"
#include "support/AppScreenFixture.h"
#include "support/FakeService.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace resumetest {

using Service = testsupport::Reply;
using testsupport::RecordedRequest;

// The screen under the resume screens.
class RootScreen : public SuperViewController {};

// The rows of a job intention, as its editor and the second step of creation title them.
inline constexpr const char* kIntentionRows[6] = {"求职状态", "工作类型", "地    区",
                                                  "行    业", "职    能", "期望薪水"};
// The value shown beside row `row` of a job intention on the screen.
inline ui::Label* intentionValue(ui::ViewController& screen, int row) {
    return dynamic_cast<ui::Label*>(testsupport::findRowValueIn(kIntentionRows[row], screen.view().get()));
}

// The personal-data rows of resume creation and the basic information, by their titles.
inline constexpr const char* kPersonalRows[9] = {"姓    名", "性    别", "出生日期", "工作年限", "现居住地",
                                                 "最高学历", "专业",     "联系电话", "联系邮箱"};
// What personal row `row` shows its value in: the text field of rows 0, 7 and 8, the value label of
// rows 2 to 6.
inline ui::View* personalRow(ui::ViewController& screen, int row) {
    return testsupport::findRowValueIn(kPersonalRows[row], screen.view().get());
}
// The sex button showing "男" or "女".
inline ui::Button* sexButton(ui::ViewController& screen, std::string_view sex) {
    return dynamic_cast<ui::Button*>(testsupport::findTextIn(sex, screen.view().get()));
}
// The date picker that shows, none when it is closed.
inline ui::DatePicker* datePickerShown() {
    return testsupport::findIn<ui::DatePicker>();
}

// The value label of a form's row, by the row's title ("开始时间", "学    历"); the fixture's
// fieldBeside finds a row's text field.
inline ui::Label* labelBeside(ui::ViewController& screen, std::string_view title) {
    return dynamic_cast<ui::Label*>(testsupport::findRowValueIn(title, screen.view().get()));
}

// The cards of the resume list by page, left to right (n + 2 of them, none in the empty state).
inline std::vector<ResumeCenterView*> resumeCards(ui::ViewController& list) {
    return testsupport::findAllLeftToRightIn<ResumeCenterView>(list.view().get());
}
// The box on the resume list that says a refresh runs or went through, while it shows.
inline ui::View* refreshBox(ui::ViewController& list) {
    for (const auto& box : list.view()->subviews()) {
        for (const auto& part : box->subviews()) {
            auto* label = dynamic_cast<ui::Label*>(part.get());
            if (label && (label->text() == "正在刷新简历..." || label->text() == "刷新简历"))
                return box.get();
        }
    }
    return nullptr;
}

// The rows the list on a screen shows (0 when no list shows).
inline int rowsShown(ui::ViewController& screen) {
    auto* table = testsupport::findIn<ui::TableView>(screen.view().get());
    return table ? table->numberOfRows(0) : 0;
}
// The delete question a section list puts up, none when it is not up.
inline CustomAlertView* deleteQuestion(ui::ViewController& screen) {
    return testsupport::findIn<CustomAlertView>(screen.view().get());
}

struct Row {
    int id;
    std::string title;
    int display = 1;
};

inline base::Json resumeRows(const std::vector<Row>& rows) {
    base::Json data = base::Json::array();
    for (const Row& r : rows) {
        data.push_back({{"id", r.id},
                        {"title", r.title},
                        {"display", r.display},
                        {"addtime", "2026-01-0" + std::to_string(r.id % 10)},
                        {"refreshtime", "2026-02-0" + std::to_string(r.id % 10)},
                        {"countapply", r.id * 10 + 1},
                        {"countattention", r.id * 10 + 2},
                        {"countinterview", r.id * 10 + 3},
                        {"photo_img", ""}});
    }
    return data;
}

class ResumeScreenTest : public testsupport::AppScreenFixture {
  protected:
    void SetUp() override {
        T_User person;
        person.username = "anna";
        person.userpwd = "secret";
        person.utype = 2;
        InitData::setUser(person);
        root = ui::make<RootScreen>();
        stack_ = ui::make<CustomNavigationController>(root);
        show(stack_);
    }
    void TearDown() override {
        stack_.reset();
        settle();
    }
    // Pushes the screen and lets its first load land.
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen) {
        stack_->pushAndDisplayViewController(screen);
        advance(0.5);
        return screen;
    }
    ui::ViewController* top() const { return stack_->topViewController(); }
    // The action of the bar's right button ("保存"), sent at once: a second press while the first
    // save runs is the button's action sent again before anything settles.
    void pressBarButton() { stack_->getRightBtn().at(0)->sendActions(ui::ControlEvent::TouchUpInside); }
    // Taps the cover above the open date picker, as a person closes it.
    void tapBesideDatePicker() {
        ui::DatePicker* picker = datePickerShown();
        ASSERT_NE(picker, nullptr);
        const ui::Rect at = picker->convertRect(picker->bounds(), nullptr);
        device->tap(ui::Point(at.midX(), at.y() - 20));
        settle();
    }
    std::vector<RecordedRequest> sent(size_t from, const std::string& mact) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : receivedSince(from)) {
            if (r.mact == mact) found.push_back(r);
        }
        return found;
    }
    bool profile() const { return InitData::getUser() && InitData::getUser()->profile; }

    std::shared_ptr<RootScreen> root;
    std::shared_ptr<CustomNavigationController> stack_;
};

}  // namespace resumetest
