// How the education, work and training forms look: each row marked required, its title and value
// where the other resume forms put them, an arrow on each chooser row and a clear button on the
// first typed row (school, company, agency).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resume/EducationViewController.h"
#include "resume/ResumeScreens.h"
#include "resume/TrainViewController.h"
#include "resume/WordViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

// Opens the education, work and training forms in turn, each filled with a record, and checks the
// positions, fonts, colours and pictures of their rows. A table gives for each form one function
// that opens it and one that finds its value views, and a single loop then measures every row by
// the same rules. A row is reached from its value: the value's superview is taken as the row, and
// the title and pictures are sought among that view's direct subviews. Each form is dismissed
// before the next one opens on the same navigation stack.
class SectionFormLayoutTest : public ResumeScreenTest {};

// The image views of a row showing the named picture.
std::vector<ui::ImageView*> pictures(ui::View& row, const char* name) {
    std::vector<ui::ImageView*> found;
    const gfx::Image image = gfx::Image::named(name);
    // Only direct subviews are searched, so a picture nested deeper in the row counts as absent.
    // The returned pointers are borrowed and last no longer than the row's own subviews.
    for (const auto& v : row.subviews()) {
        auto* view = dynamic_cast<ui::ImageView*>(v.get());
        if (view && view->image() == image) found.push_back(view);
    }
    return found;
}

// The row's title: its label left of the value.
ui::Label* titleOf(ui::View& row, const ui::View& value) {
    for (const auto& v : row.subviews()) {
        auto* label = dynamic_cast<ui::Label*>(v.get());
        // On a chooser row the value is a label too, so it has to be skipped by identity or it
        // could be returned as its own title. The first other label in subview order wins; its
        // position is checked by the test, not here.
        if (label && label != &value) return label;
    }
    return nullptr;
}

TEST_F(SectionFormLayoutTest, RowsAreMarkedTitledAlignedAndChooserRowsHaveArrows) {
    // The value is null when the lookup by title found nothing, which the loop asserts first.
    // clearButton is read for typed rows only.
    struct Row {
        ui::View* value;
        std::string title;
        bool chooser;
        bool clearButton;
    };
    // Two functions because the value views can be looked up only in an opened screen. Both run
    // inside the loop, so building the table opens nothing and one form is up at a time.
    struct Form {
        const char* name;
        std::function<std::shared_ptr<SuperViewController>()> open;
        std::function<std::vector<Row>(SuperViewController&)> rows;
    };
    InitData::setPid(7);
    const std::vector<Form> forms = {
        {"education",
         [this] {
             // The record is set before the form is opened, so the layout is measured with values
             // filled in. The open called here is the fixture's method, reached through the
             // captured this, not the member of Form.
             auto form = ui::make<EducationViewController>();
             form->setEducation(T_Education{.ID = 3,
                                            .starttime = "2010-9",
                                            .endtime = "2014-7",
                                            .school = "一中",
                                            .speciality = "数学",
                                            .education = 5,
                                            .education_cn = "本科"});
             return std::static_pointer_cast<SuperViewController>(open(form));
         },
         [](SuperViewController& screen) {
             // One string both finds the row and is later compared with the title's text, so the
             // spaces inside a title such as "学    校" must match the screen exactly.
             return std::vector<Row>{
                 {testsupport::findRowValueIn("开始时间", screen.view().get()), "开始时间", true, false},
                 {testsupport::findRowValueIn("结束时间", screen.view().get()), "结束时间", true, false},
                 {testsupport::findRowValueIn("学    校", screen.view().get()), "学    校", false, true},
                 {testsupport::findRowValueIn("学    历", screen.view().get()), "学    历", true, false},
                 {testsupport::findRowValueIn("专    业", screen.view().get()), "专    业", false, false}};
         }},
        {"work",
         [this] {
             auto form = ui::make<WordViewController>();
             form->setWork(T_Work{.ID = 4,
                                  .starttime = "2014-8",
                                  .endtime = "2016-7",
                                  .companyName = "某某科技",
                                  .jobs = "前端开发工程师",
                                  .achievements = "写页面"});
             return std::static_pointer_cast<SuperViewController>(open(form));
         },
         [](SuperViewController& screen) {
             return std::vector<Row>{
                 {testsupport::findRowValueIn("开始时间", screen.view().get()), "开始时间", true, false},
                 {testsupport::findRowValueIn("结束时间", screen.view().get()), "结束时间", true, false},
                 {testsupport::findRowValueIn("公    司", screen.view().get()), "公    司", false, true},
                 {testsupport::findRowValueIn("职    位", screen.view().get()), "职    位", true, false},
                 {testsupport::findRowValueIn("工作职责", screen.view().get()), "工作职责", true, false}};
         }},
        {"training",
         [this] {
             auto form = ui::make<TrainViewController>();
             form->setTrain(T_Training{.ID = 5,
                                       .starttime = "2013-1",
                                       .endtime = "2013-3",
                                       .agency = "某某培训中心",
                                       .course = "英语",
                                       .description = "口语"});
             return std::static_pointer_cast<SuperViewController>(open(form));
         },
         [](SuperViewController& screen) {
             return std::vector<Row>{
                 {testsupport::findRowValueIn("开始时间", screen.view().get()), "开始时间", true, false},
                 {testsupport::findRowValueIn("结束时间", screen.view().get()), "结束时间", true, false},
                 {testsupport::findRowValueIn("培训机构", screen.view().get()), "培训机构", false, true},
                 {testsupport::findRowValueIn("培训课程", screen.view().get()), "培训课程", false, false},
                 {testsupport::findRowValueIn("培训内容", screen.view().get()), "培训内容", true, false}};
         }},
    };
    // The expected frames follow the screen width. At W = 320 a chooser's value spans x 130 to 280
    // and its arrow 285 to 305, while a typed field spans 160 to 300.
    const double W = InitData::Width();
    const gfx::Color valueColor = gfx::Color::rgb(73, 73, 73);
    for (const Form& form : forms) {
        auto screen = form.open();
        for (const Row& r : form.rows(*screen)) {
            SCOPED_TRACE(std::string(form.name) + " " + r.title);
            // Fatal, since the pointer is dereferenced next. A failure here ends the whole test,
            // so later rows and forms go unchecked.
            ASSERT_NE(r.value, nullptr);
            ui::View* row = r.value->superview();
            ASSERT_NE(row, nullptr);
            const double h = row->bounds().height();
            const auto marks = pictures(*row, "asterisk.png");
            // The count must be exact before marks[0] is read: indexing an empty vector is
            // undefined, and a second mark would be an error of its own.
            ASSERT_EQ(marks.size(), 1u);
            // The mark is centred in the row's height: a row 44 high puts it at y = 17. It ends at
            // x = 30, exactly where the title begins.
            EXPECT_EQ(marks[0]->frame(), ui::Rect(20, (h - 10) / 2, 10, 10));
            ui::Label* title = titleOf(*row, *r.value);
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), r.title);
            EXPECT_EQ(title->frame().x(), 30);
            EXPECT_EQ(title->frame().width(), 100);
            EXPECT_EQ(title->font().pointSize(), 14);
            EXPECT_EQ(title->textColor(), gfx::Color::rgb(102, 102, 102));
            const auto arrows = pictures(*row, "go.png");
            // The kind of row decides the view type expected: a chooser shows its value in a
            // label, a typed row in a text field. The casts fail the test if a row has been built
            // as the other kind.
            if (r.chooser) {
                auto* value = dynamic_cast<ui::Label*>(r.value);
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(value->frame(), ui::Rect(W - 190, 0, 150, h));
                EXPECT_EQ(value->textAlignment(), gfx::TextAlign::Right);
                EXPECT_EQ(value->font().pointSize(), 13);
                EXPECT_EQ(value->textColor(), valueColor);
                ASSERT_EQ(arrows.size(), 1u);
                EXPECT_EQ(arrows[0]->frame(), ui::Rect(W - 35, (h - 30) / 2, 20, 30));
            } else {
                auto* field = dynamic_cast<ui::TextField*>(r.value);
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field->frame(), ui::Rect(W / 2, 0, W / 2 - 20, h));
                EXPECT_EQ(field->textAlignment(), gfx::TextAlign::Right);
                EXPECT_EQ(field->font().pointSize(), 13);
                EXPECT_EQ(field->textColor(), valueColor);
                EXPECT_TRUE(arrows.empty());
                // Typed rows without a clear button are checked as well, so giving the button to a
                // further field fails here.
                EXPECT_EQ(field->clearButtonMode(),
                          r.clearButton ? ui::ViewMode::WhileEditing : ui::ViewMode::Never);
            }
        }
        // The dismissal needs time to finish before the next form is pushed, hence the half second
        // on the test clock.
        stack_->dismissViewController();
        advance(0.5);
    }
}

}  // namespace
}  // namespace resumetest
