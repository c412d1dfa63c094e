#pragma once
// What the tests of the micro resume screens share: the replies of a micro resume and of the code
// lists, and a person's ways through the two forms (typing, the sex pair, the birth date, the list
// choosers, the district tree, the long-text editor, "保存").
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "resume/MicroResumeForm.h"
#include "resume/ResumeScreens.h"
#include "support/ScreenReading.h"
#include "support/StackReading.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace resumetest {

// A micro resume as "simple_resume_show" and "simple_resume_operation" "get" answer it.
inline base::Json microResume(int sex = 1) {
    return {{"id", 31},
            {"uname", "李明"},
            {"sex", sex},
            {"sex_cn", sex == 1 ? "男" : "女"},
            {"age", 28},
            {"experience", 3},
            {"experience_cn", "1-3年"},
            {"category", "叉车司机"},
            {"subsite_id", 1},
            {"district", 7},
            {"sdistrict", 8},
            {"district_cn", "济南"},
            {"sdistrict_cn", "历下区"},
            {"deadline", "2026-06-30"},
            {"refreshtime", "2026-05-20"},
            {"detailed", "持证上岗"},
            {"tel", "13800000000"},
            {"is_edit_tel", 1},
            {"click", 5}};
}

// One code list for both list choosers: experience entries and validity periods.
inline Service codeList() {
    return Service::status(1, base::Json::array({{{"id", 2}, {"parentid", 0}, {"categoryname", "1年以下"}},
                                                 {{"id", 3}, {"parentid", 0}, {"categoryname", "1-3年"}},
                                                 {{"id", 7}, {"parentid", 0}, {"categoryname", "7天"}},
                                                 {{"id", 15}, {"parentid", 0}, {"categoryname", "abc"}}}));
}

class MicroResumeTest : public ResumeScreenTest {
  protected:
    // The row views among a content view's children: the ones tagged 1, 2, ... with a title label.
    static std::vector<ui::View*> rowViewsIn(const ui::View& content) {
        std::vector<ui::View*> rows;
        for (const auto& view : content.subviews()) {
            if (view->tag() == int(rows.size()) + 1 && !labelsIn(*view).empty()) rows.push_back(view.get());
        }
        return rows;
    }
    // The long-text editor's text view.
    static ui::TextView* editorText(IntruduceViewController& editor) {
        return testsupport::findIn<ui::TextView>(editor.view().get());
    }
    static std::vector<ui::Label*> labelsIn(const ui::View& row) {
        std::vector<ui::Label*> labels;
        for (const auto& view : row.subviews()) {
            if (auto* label = dynamic_cast<ui::Label*>(view.get())) labels.push_back(label);
        }
        return labels;
    }

    void SetUp() override {
        ResumeScreenTest::SetUp();
        ui::Application::shared().reset();
        InitData::setUser(std::nullopt);  // micro resumes need no member
        service.on("classify", codeList());
    }
    void TearDown() override {
        ResumeScreenTest::TearDown();
        ui::Application::shared().reset();
    }

    std::vector<std::shared_ptr<ui::Button>> rightButtons() const { return stack_->getRightBtn(); }
    void tapSave() { ASSERT_TRUE(tap(rightButtons().at(0).get())); }
    // Every alert in turn, each answered.
    std::vector<std::string> alerts() {
        std::vector<std::string> seen;
        while (!alertMessage().empty() && seen.size() < 5) {
            seen.push_back(alertMessage());
            answerAlert("确定");
        }
        return seen;
    }
    static std::string value(const RecordedRequest& r, const std::string& name) {
        return r.field(name).value_or("<none>");
    }
    MicroResumeForm* form() const { return dynamic_cast<MicroResumeForm*>(top()); }
    // The view the rows stand in (it moves up for the keyboard); null until the rows are drawn.
    static ui::View* contentOf(MicroResumeForm& form) {
        for (const auto& view : form.view()->subviews()) {
            if (!rowViewsIn(*view).empty()) return view.get();
        }
        return nullptr;
    }
    // The rows of the form, top down (tagged from 1 in row order); none until drawn.
    static std::vector<ui::View*> rowViewsOf(MicroResumeForm& form) {
        ui::View* content = contentOf(form);
        return content ? rowViewsIn(*content) : std::vector<ui::View*>{};
    }
    // The value a row shows at its right: its chooser's or value's label; null for a text row or a row
    // of controls.
    static ui::Label* rowValue(const ui::View& row) {
        const auto labels = labelsIn(row);
        return labels.size() > 1 ? labels[1] : nullptr;
    }
    // The text a row of the form on top shows: what is typed in its field, or its value's text.
    std::string row(size_t n) const {
        const auto rows = form() ? rowViewsOf(*form()) : std::vector<ui::View*>{};
        if (rows.empty()) return "<no form>";
        if (n >= rows.size()) return {};
        for (const auto& view : rows[n]->subviews()) {
            if (auto* typed = dynamic_cast<ui::TextField*>(view.get())) return typed->text();
        }
        ui::Label* shown = rowValue(*rows[n]);
        return shown ? shown->text() : std::string();
    }

    // Types into the text row (found by what it shows), replacing what it held.
    void fill(const std::string& shown, const std::string& typed) {
        ui::TextField* f = field(shown);
        ASSERT_NE(f, nullptr);
        f->setText("");
        ASSERT_TRUE(tap(f));
        type(typed);
        pressReturn();
    }
    // The row view whose title is `title`.
    ui::View* rowTitled(const std::string& title) {
        ui::View* label = text(title, form() ? contentOf(*form()) : nullptr);
        return label ? label->superview() : nullptr;
    }
    void chooseSex(bool men) { ASSERT_TRUE(tap(sexButton(*form(), men ? "男" : "女"))); }
    void pickBirth(const ui::DatePicker::Day& day) {
        ASSERT_TRUE(tap(rowTitled("出生日期")));
        ASSERT_NE(datePickerShown(), nullptr);
        chooseDate(*datePickerShown(), day);
        tapBesideDatePicker();
    }
    // Opens a list chooser row and takes the option of that name.
    void chooseFromList(const std::string& title, const std::string& option) {
        ASSERT_TRUE(tap(rowTitled(title)));
        auto* list = dynamic_cast<EduViewController*>(top());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(tap(text(option, list->view().get())));
        ASSERT_TRUE(tap(testsupport::barButtonIn("确定")));
        advance(0.5);
    }
    void chooseDistrict(const std::string& ids, const std::string& titles) {
        ASSERT_TRUE(tap(rowTitled("意向地区")));
        auto* picker = dynamic_cast<MutableSubsiteViewController*>(top());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(testsupport::barTitle(*stack_), "选择地区");
        picker->delegate()->subsiteSelectedThisIdString(ids, titles);
        stack_->dismissViewController();
        advance(0.5);
    }
    // Writes the self description in the long-text editor (replacing what it held).
    void describe(const std::string& typed) {
        ASSERT_TRUE(tap(rowTitled("自我描述")));
        auto* editor = dynamic_cast<IntruduceViewController*>(top());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(testsupport::barTitle(*stack_), "自我描述");
        editorText(*editor)->setText("");
        if (!typed.empty()) {
            ASSERT_TRUE(tap(editorText(*editor)));
            type(typed);
        }
        editor->saveInfo();
        advance(0.5);
    }
};

}  // namespace resumetest
