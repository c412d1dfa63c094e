/*
 * Collects the personal details of a new resume, filled in beforehand from the one the service
 * keeps, and hands them to step two. drawView asks for the stored record first and drawMainContent
 * builds the form only when that answer arrives, so rows_ is null until then. array_ holds one
 * pointer per row, and the choosers' callbacks, the prefill and nextClicked find their row through
 * it. nextClicked checks the form, merges the answers into resume_ and puts step two in this
 * screen's place.
 */
#include "resume/CreateResumeViewController.h"

#include "base/Clock.h"
#include "base/OwnedTimer.h"
#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/T_Interface.h"
#include "resume/CreateResume2ViewController.h"
#include "resume/PersonalRows.h"
#include "resume/ResumeStepBar.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

constexpr int kMenTag = 3001;
constexpr int kWomenTag = 3002;

struct RowText {
    const char* label;
    const char* placeholder;
    const char* message;
};
// Row 1 (sex) has no placeholder and no message: its check comes first, on its own.
constexpr RowText kRows[9] = {
    {"姓    名", "请输入姓名", "姓名不能为空"},
    {"性    别", "", ""},
    {"出生日期", "请选择出生日期", "出生日期不能为空"},
    {"工作年限", "请选择工作年限", "工作年限不能为空"},
    {"现居住地", "请选择现居住地", "现居住地不能为空"},
    {"最高学历", "请选择学历", "请选择学历"},
    {"专业", "请选择专业", "请选择专业"},
    {"联系电话", "请输入联系电话", "联系电话不能为空"},
    {"联系邮箱", "请输入联系邮箱", "联系邮箱不能为空"},
};

// Null doubles as an answer: the row is not picked from a code table. selectIndex relies on that
// to drop results for other rows, so a new table row has to be listed here.
const char* codeTable(int row) {
    switch (row) {
        case 3:
            return "QS_experience";
        case 5:
            return "QS_education";
        case 6:
            return "QS_major";
        default:
            return nullptr;
    }
}

}  // namespace

// Both entry points may draw, whichever runs first. The step bar is added before the load starts,
// so the second one finds a subview and does not send the request again.
void CreateResumeViewController::viewDidLoad() {
    if (view()->subviews().empty()) drawView();
}

void CreateResumeViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setTabBarHidden(true);
    if (view()->subviews().empty()) drawView();
    if (auto stack = myNavigationController()) stack->setBarTitle("创建简历");
}

void CreateResumeViewController::drawView() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    view()->addSubview(makeResumeStepBar(InitData::Width(), 1));
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [user]() -> std::optional<T_Resume> {
            if (!user.profile) return std::nullopt;
            return T_Interface().getResumeByUsername(user.username, user.userpwd);
        },
        [](CreateResumeViewController& s, std::optional<T_Resume> resume) {
            s.resume_ = std::move(resume);
            s.drawMainContent();
        });
}

void CreateResumeViewController::drawMainContent() {
    const double W = InitData::Width();
    const double formHeight = InitData::Height() - 30;
    // Nine rows share what is left after 132 points for everything that is not a row: a height of
    // 612 gives a form of 582 and rows of (582 - 132) / 9 = 50.
    const double rowHeight = (formHeight - 132) / 9;
    mainContent_ = ui::makeBox(ui::Rect(0, 30, W, formHeight), {});
    view()->addSubview(mainContent_);

    const PersonalRows personal{W, rowHeight};
    rows_ = personal.addSection(*mainContent_, "基本信息", 0, 28);

    const auto choose = [this](int row) {
        return base::whileAlive(ui::shared(this),
                                [row](CreateResumeViewController& s) { s.selectSubMenu(row); });
    };
    const auto field = [&](frame::FormRows& rows, int row) -> ui::TextField& {
        ui::TextField& f =
            personal.addField(rows, kRows[row].label, kRows[row].placeholder, kRows[row].message);
        // The kind of control depends on the row: text fields at 0, 7 and 8, a sex button at 1,
        // labels at 2 to 6. The static_casts in the other methods rest on this, with no check at
        // run time.
        array_[row] = &f;
        return f;
    };
    // Rows go in by their number in kRows, because rowViews[1] must be the sex row, and the
    // contact section can be placed only once rows_->bottom() is final.
    field(*rows_, 0);
    personal.addSexRow(*rows_, kRows[1].label);
    for (int row = 2; row <= 6; ++row)
        array_[row] = &personal.addChooser(*rows_, kRows[row].label, kRows[row].placeholder, choose(row),
                                           kRows[row].message);

    contact_ = personal.addSection(*mainContent_, "联系方式", rows_->bottom(), 28);
    field(*contact_, 7).setKeyboardType(ui::KeyboardType::NumberPad);
    field(*contact_, 8).setKeyboardType(ui::KeyboardType::EmailAddress);
    rows_->setReturnKey(frame::ReturnKey::Close);
    contact_->setReturnKey(frame::ReturnKey::Close);

    // The sex buttons, in the sex row.
    const auto rowViews = rows_->rowViews();
    sex_.add(*rowViews[1], ui::Rect(W - 40 - 130, 0, 60, rowHeight), kMenTag,
             ui::Rect(W - 40 - 60, 0, 60, rowHeight), kWomenTag);
    array_[1] = sex_.menBut();

    // One list over both sections keeps the row numbers running, the contact rows being 7 and 8;
    // the 2 and 6 are the first and last chooser rows.
    std::vector<std::shared_ptr<ui::View>> all = rowViews;
    for (const auto& v : contact_->rowViews()) all.push_back(v);
    personal.mark(all, 2, 6);

    auto next = ui::makeButton(ui::Rect(15, contact_->bottom() + 15, W - 30, 30), "下一步",
                               {gfx::Font::system(15), gfx::Color::white(), gfx::TextAlign::Center},
                               {.background = gfx::Color::rgb(241, 133, 74), .cornerRadius = 5});
    next->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &CreateResumeViewController::nextClicked);
    mainContent_->addSubview(next);

    // The prefill: each row shows what the server keeps, when it keeps something.
    if (resume_) {
        const T_Resume& r = *resume_;
        if (!r.fullname.empty()) static_cast<ui::TextField*>(array_[0])->setText(r.fullname);
        if (r.sex_cn == "男") sex_.select(1);
        if (r.sex_cn == "女") sex_.select(2);
        const std::pair<const std::string*, int> values[5] = {{&r.birthdate, 0},
                                                              {&r.experience_cn, r.experience},
                                                              {&r.residence_cn, r.residence},
                                                              {&r.education_cn, r.education},
                                                              {&r.major_cn, r.major}};
        // Row 4 reads values[2], the residence. The birth date has no code, hence its 0; an empty
        // text leaves the placeholder, so check() still asks for the row.
        for (int row = 2; row <= 6; ++row) {
            const auto& [text, code] = values[row - 2];
            if (!text->empty()) rows_->choose(*static_cast<ui::Label*>(array_[row]), *text, code);
        }
        if (!r.telephone.empty()) static_cast<ui::TextField*>(array_[7])->setText(r.telephone);
        if (!r.email.empty()) static_cast<ui::TextField*>(array_[8])->setText(r.email);
    }

    // The tokens of the avoider end its keyboard observation when the screen goes.
    avoider_ = std::make_unique<frame::KeyboardAvoider>(mainContent_, view(), InitData::Height());
}

void CreateResumeViewController::selectSubMenu(int row) {
    view()->endEditing(true);
    if (row == 2) {
        openDatePicker();
        return;
    }
    if (row == 4) {
        selected_ = 4;
        auto menu = ui::make<MutableMenuViewController>();
        menu->setDelegate(ui::weak(this));
        menu->setHanshuName("district");
        if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(menu);
        return;
    }
    const char* table = codeTable(row);
    if (!table) return;
    selected_ = row;
    frame::chooseFromCodeTable(this, table, &CreateResumeViewController::subMenuArray_);
}

void CreateResumeViewController::selectIndex(int index) {
    if (!codeTable(selected_) || index < 0 || index >= static_cast<int>(subMenuArray_.size())) return;
    const T_category& entry = subMenuArray_[index];
    rows_->choose(*static_cast<ui::Label*>(array_[selected_]), entry.c_name, entry.c_id);
}

void CreateResumeViewController::MutableMenuSelectedThis(int id, const std::string& name) {
    rows_->choose(*static_cast<ui::Label*>(array_[4]), name, id);
}

void CreateResumeViewController::openDatePicker() {
    const auto* birth = static_cast<ui::Label*>(array_[2]);
    // An unanswered row holds its placeholder rather than a day, so the picker starts at the
    // present; with "1990-05-01" chosen it opens there again.
    const double start =
        rows_ && birth && !rows_->isEmpty(*birth) ? CoveredDatePicker::startFor(birth->text()) : base::now();
    datePicker_.open(*view(), view()->bounds(), ui::Rect(0, 100, InitData::Width(), 216), start,
                     ui::shared(this), &CreateResumeViewController::spaceClicked);
}

// The tap outside the picker is what confirms: the day shown is taken even if nobody moved the
// picker. With the picker already closed the row keeps its value.
void CreateResumeViewController::spaceClicked() {
    if (const auto day = datePicker_.close()) rows_->choose(*static_cast<ui::Label*>(array_[2]), *day, 0);
}

void CreateResumeViewController::nextClicked() {
    if (!rows_) return;
    view()->endEditing(true);
    if (!sex_.chosen()) {
        InitData::netAlert("请选择性别");
        return;
    }
    // The contact section is checked only when the first passes. The format tests below come later
    // still, so an empty phone or mail has already been caught by its own message.
    if (!rows_->check() || !contact_->check()) return;
    const auto text = [this](int row) { return static_cast<ui::TextField*>(array_[row])->text(); };
    if (!InitData::stringIsPhoneNumber(text(7))) {
        InitData::netAlert("请输入正确的手机号");
        return;
    }
    if (!InitData::stringIsEmail(text(8))) {
        InitData::netAlert("请输入正确的邮箱");
        return;
    }
    // Fields this form does not show keep the values loaded from the service on their way to step
    // two. The numbers passed to read are indexes into array_.
    T_Resume record = resume_.value_or(T_Resume{});
    PersonalRows::read(array_, sex_, {.experience = 3, .residence = 4, .education = 5, .major = 6}, record);
    resume_ = record;

    auto stack = myNavigationController();
    auto next = ui::ClassRegistry::make("CreateResume2ViewController");
    if (auto* step2 = dynamic_cast<CreateResume2ViewController*>(next.get())) step2->setResume(record);
    if (stack && next) stack->popAndPushViewController(next);
    if (auto user = InitData::getUser()) {
        user->profile = true;
        InitData::setUser(user);
    }
}
