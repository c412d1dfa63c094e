/*
 * Shows six choice rows and turns the answers into a record that is sent to the service as a new
 * resume. A tap reaches selectSubMenu, which notes the row in selected_ and opens one of three
 * kinds of chooser; the chooser's callback then writes the answer into the row. District, trade
 * and job function also go straight into resume_, while the three single choices stay in their
 * labels, text and code, until saveAndContinueClicked copies them over.
 */
#include "resume/CreateResume2ViewController.h"

#include <cctype>

#include "base/OwnedTimer.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/T_Interface.h"
#include "resume/PersonalRows.h"
#include "resume/ResumeStepBar.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

struct RowText {
    const char* label;
    const char* placeholder;
    const char* table;  // the code table of a single or multiple choice
};
// A row's index here is also its index in valueLabels_ and the number selectSubMenu gets. The
// district has no table because it opens a picker of its own; rows 3 and 4 hand the name to their
// chooser instead.
constexpr RowText kRows[6] = {
    {"求职状态", "请选择状态", "QS_current"}, {"工作类型", "请选择工作类型", "QS_jobs_nature"},
    {"地    区", "请选择地区", nullptr},      {"行    业", "请选择行业", "QS_trade"},
    {"职    能", "请选择职能", "jobs"},       {"期望薪水", "请选择薪水", "QS_wage"},
};

// The rows answered through selectIndex. Their code is read back from the label's tag on saving;
// the other three rows keep their ids in resume_.
bool singleChoice(int row) {
    return row == 0 || row == 1 || row == 5;
}

// The integer a text starts with ("12", "12abc": 12); 0 when it starts with no digit.
int leadingInt(const std::string& text) {
    int value = 0;
    for (char c : text) {
        // The limit is tested before the multiplication, so the largest result is 99,999,999 * 10
        // + 9 = 999,999,999, which fits a 32-bit int; "1234567890" stops at 123456789. The cast
        // matters because isdigit is undefined for negative char values, which the bytes of UTF-8
        // text can be.
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 99'999'999) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

void CreateResume2ViewController::viewDidLoad() {
    if (view()->subviews().empty()) drawView();
}

void CreateResume2ViewController::viewCanBeSee() {
    if (view()->subviews().empty()) drawView();
    // No title of its own: the bar keeps step one's.
    if (auto stack = myNavigationController()) stack->setTabBarHidden(true);
}

void CreateResume2ViewController::drawView() {
    const double W = InitData::Width();
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    view()->addSubview(makeResumeStepBar(W, 2));

    const double formHeight = (InitData::Height() - 100) * 0.75;
    // Six points of the form stay free of rows: with a height of 580 the form takes 480 * 0.75 =
    // 360 and each row (360 - 6) / 6 = 59.
    const double rowHeight = (formHeight - 6) / 6;
    mainContent_ = ui::makeBox(ui::Rect(0, 30, W, formHeight), {});
    view()->addSubview(mainContent_);
    // The rows look as step one's do.
    rows_ = std::make_unique<frame::FormRows>(*mainContent_, PersonalRows{W, rowHeight}.formStyle(1));
    for (int row = 0; row < 6; ++row) {
        ui::Label& value = rows_->addChoice(
            kRows[row].label, kRows[row].placeholder,
            base::whileAlive(ui::shared(this),
                             [row](CreateResume2ViewController& s) { s.selectSubMenu(row); }));
        // The value ends 40 points from the right edge, before the arrow.
        value.setFrame(ui::Rect(value.frame().x(), value.frame().y(), W - 40 - value.frame().x(),
                                value.frame().height()));
        valueLabels_[row] = &value;
    }
    const auto rowViews = rows_->rowViews();
    for (size_t row = 0; row < rowViews.size(); ++row) {
        rowViews[row]->setTag(static_cast<int>(row) + 1);
        rowViews[row]->addSubview(
            ui::makeImageView(ui::Rect(20, (rowHeight - 10) / 2, 10, 10), gfx::Image::named("asterisk.png")));
        rowViews[row]->addSubview(
            ui::makeImageView(ui::Rect(W - 35, (rowHeight - 20) / 2, 20, 20), gfx::Image::named("go.png")));
    }

    auto save = ui::makeButton(ui::Rect(15, 30 + formHeight + 15, W - 30, 30), "保存并继续完善",
                               {gfx::Font::system(15), gfx::Color::white(), gfx::TextAlign::Center},
                               {.background = gfx::Color::rgb(255, 95, 73), .cornerRadius = 5});
    save->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &CreateResume2ViewController::saveAndContinueClicked);
    view()->addSubview(save);
}

void CreateResume2ViewController::selectSubMenu(int row) {
    auto stack = myNavigationController();
    if (!stack || row < 0 || row >= 6) return;
    selected_ = row;
    if (row == 2) {
        auto picker = ui::make<MutableSubsiteViewController>();
        picker->setDelegate(ui::weak(this));
        picker->setName("选择地区");
        stack->pushAndDisplayViewController(picker);
        return;
    }
    if (row == 3 || row == 4) {
        auto screen = ui::ClassRegistry::make("ChoiceIndustryViewController");
        if (!screen) return;
        if (auto* choice = dynamic_cast<ChoiceIndustryViewController*>(screen.get())) {
            choice->setDelegate(ui::weak(this));
            choice->setHanshuName(kRows[row].table);
        }
        screen->setTitle(row == 3 ? "选择行业" : "选择职能");
        stack->pushAndDisplayViewController(screen);
        return;
    }
    frame::chooseFromCodeTable(this, kRows[row].table, &CreateResume2ViewController::array_);
}

// An index outside the loaded table is ignored, as is a call when the row last tapped is not a
// single choice. Clearing selected_ makes one tap good for one answer: a repeated call finds -1
// and stops.
void CreateResume2ViewController::selectIndex(int index) {
    if (!singleChoice(selected_) || index < 0 || index >= static_cast<int>(array_.size())) return;
    rows_->choose(*valueLabels_[selected_], array_[index].c_name, array_[index].c_id);
    selected_ = -1;
}

void CreateResume2ViewController::subsiteSelectedThisIdString(const std::string& idPath,
                                                              const std::string& titlePath) {
    if (titlePath.empty()) return;
    if (!resume_) resume_ = T_Resume{};
    // The path runs from the site down: "3.12.45" gives subsite_id 3, district 12 and sdistrict
    // 45. The subsite_id set here lasts only until saving, which replaces it with the current
    // site's.
    const auto parts = base::text::split(idPath, ".");
    resume_->subsite_id = leadingInt(parts[0]);
    if (parts.size() >= 2) resume_->district = leadingInt(parts[1]);
    if (parts.size() >= 3) resume_->sdistrict = leadingInt(parts[2]);
    resume_->district_cn = titlePath;
    resume_->districtIdString = idPath;
    rows_->choose(*valueLabels_[2], titlePath, 0);
}

void CreateResume2ViewController::mutableChoiceByContent(const std::optional<std::string>& picked,
                                                         const std::optional<std::string>& pickedIds) {
    if (selected_ != 3 && selected_ != 4) return;
    const std::string content = picked.value_or("");
    const std::string ids = pickedIds.value_or("");
    if (!resume_) resume_ = T_Resume{};
    // A choice confirmed with nothing picked empties the row, so that saving asks for it again.
    if (selected_ == 3) {
        resume_->trade_cn = content.empty() ? "" : content;
        resume_->tradeIdString = content.empty() ? "" : ids;
    } else {
        resume_->intention_jobs = content.empty() ? "" : content;
        resume_->intention_jobs_id_string = content.empty() ? "" : ids;
    }
    if (content.empty()) {
        rows_->clearChoice(*valueLabels_[selected_]);
    } else {
        rows_->choose(*valueLabels_[selected_], content, 0);
    }
}

void CreateResume2ViewController::saveAndContinueClicked() {
    if (!rows_->check()) return;  // the first row still showing its placeholder
    // Starting from resume_ carries along step one's fields and the district, trade and job
    // function already stored there; only the single choices still have to be fetched from their
    // labels.
    T_Resume record = resume_.value_or(T_Resume{});
    record.current = valueLabels_[0]->tag();
    record.current_cn = valueLabels_[0]->text();
    record.nature = valueLabels_[1]->tag();
    record.nature_cn = valueLabels_[1]->text();
    record.wage = valueLabels_[5]->tag();
    record.wage_cn = valueLabels_[5]->text();
    // The resume belongs to the branch site the application shows, whichever site the district is in.
    const auto site = InitData::getSubsite();
    record.subsite_id = site ? site->s_id : 0;
    resume_ = record;
    const T_User user = InitData::getUser().value_or(T_User{});
    // The request works on copies of the user and the record, so it does not depend on the
    // screen's members. An id below 1 counts as failure and leaves the form as it is.
    frame::load(
        this, [user, record] { return T_Interface().createUsername(user.username, user.userpwd, record); },
        [](CreateResume2ViewController& s, int id) {
            if (id < 1) return;
            if (auto member = InitData::getUser()) {
                member->profile = true;
                InitData::setUser(member);
            }
            // The overview loads whatever resume the current id names, so the id has to be set
            // before that screen is shown.
            InitData::setPid(id);
            auto stack = s.myNavigationController();
            auto overview = ui::ClassRegistry::make("ChangeResumeViewController");
            if (stack && overview) stack->popAndPushViewController(overview);
        });
}
