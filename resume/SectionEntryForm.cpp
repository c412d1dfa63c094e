/*
 * Builds the shared part of a single-entry form and carries its entry from the rows to the
 * service. The first appearance draws the two date rows, then the derived form adds its own rows
 * and fills them in. The rows' texts are the only store of the entry: the picker writes into them,
 * and the period is read back from them. Saving closes an open picker, checks the rows and sends
 * one request, and the saving flag blocks a second one.
 */
#include "resume/SectionEntryForm.h"

#include "base/Clock.h"
#include "base/OwnedTimer.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

void SectionEntryForm::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
}

void SectionEntryForm::viewCanBeSee() {
    // Drawn before the stack is looked up, so the rows exist even when there is no stack to carry
    // the title and the button.
    drawView();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle(barTitle_);
    auto button =
        ui::makeButton(ui::Rect(0, 0, 40, 40), "保存", {gfx::Font::system(14), gfx::Color::white()});
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &SectionEntryForm::save);
    stack->setRightBtn({button});
}

void SectionEntryForm::viewCannotBeSee() {
    // The button sits in the stack's bar, not in this view, so it has to be taken out when the
    // form goes out of sight.
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void SectionEntryForm::drawView() {
    // The form can appear more than once; drawing again would replace the rows and lose what was
    // entered.
    if (rows_) return;
    const double W = InitData::Width();
    const double H = InitData::Height();
    content_ = ui::makeBox(ui::Rect(0, 0, W, H), {});
    view()->addSubview(content_);
    frame::FormStyle style;
    style.top = 0;
    // Five rows fill half the screen height: at a height of 600 each is 60 high.
    style.rowHeight = H * 0.5 / 5;
    style.gap = 1;
    style.inset = 30;
    style.titleWidth = 100;
    style.title = {gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)};
    style.value = {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right};
    rows_ = std::make_unique<frame::FormRows>(*content_, style);
    rows_->setReturnKey(frame::ReturnKey::Close);
    auto self = ui::shared(this);
    startDate_ = &addChoice("开始时间", "请选择开始时间",
                            base::whileAlive(self, [](SectionEntryForm& s) { s.openDatePicker(true); }));
    endDate_ = &addChoice("结束时间", "请选择结束时间",
                          base::whileAlive(self, [](SectionEntryForm& s) { s.openDatePicker(false); }));
    // Both date rows must exist by now: they stay on top of the derived form's rows, and
    // showPeriod, which showEntry may call, dereferences both labels.
    addRows();
    showEntry();
    avoider_ = std::make_unique<frame::KeyboardAvoider>(content_, view(), H);
}

namespace {

// The required mark at the left of a row.
void markRequired(ui::View& row) {
    const double h = row.bounds().height();
    row.addSubview(ui::makeImageView(ui::Rect(20, (h - 10) / 2, 10, 10), gfx::Image::named("asterisk.png")));
}

}  // namespace

ui::TextField& SectionEntryForm::addField(const std::string& title, const std::string& placeholder,
                                          bool clearButton) {
    ui::TextField& field = rows_->addField(title, placeholder);
    const double W = InitData::Width();
    // The right half less 20: at a width of 320 the field runs from 160 to 300.
    field.setFrame(ui::Rect(W / 2, 0, W / 2 - 20, field.frame().height()));
    if (clearButton) field.setClearButtonMode(ui::ViewMode::WhileEditing);
    if (ui::View* row = field.superview()) markRequired(*row);
    return field;
}

ui::Label& SectionEntryForm::addChoice(const std::string& title, const std::string& placeholder,
                                       std::function<void()> onTap) {
    ui::Label& value = rows_->addChoice(title, placeholder, std::move(onTap));
    const double W = InitData::Width();
    const double h = value.frame().height();
    // At a width of 320 the value runs from 130 to 280 and the arrow from 285 to 305, so they
    // never overlap.
    value.setFrame(ui::Rect(W - 190, 0, 150, h));
    if (ui::View* row = value.superview()) {
        markRequired(*row);
        row->addSubview(
            ui::makeImageView(ui::Rect(W - 35, (h - 30) / 2, 20, 30), gfx::Image::named("go.png")));
    }
    return value;
}

void SectionEntryForm::showPeriod(const std::string& start, const std::string& end) {
    // An empty start leaves its row untouched, while an empty end is written as "至今", which
    // todate() then reads as 1.
    if (!start.empty()) rows_->choose(*startDate_, start, 0);
    rows_->choose(*endDate_, end.empty() ? kUntilNow : end, 0);
}

std::string SectionEntryForm::starttime() const {
    return startDate_ ? startDate_->text() : std::string();
}
std::string SectionEntryForm::endtime() const {
    return endDate_ ? endDate_->text() : std::string();
}
int SectionEntryForm::todate() const {
    return endtime() == kUntilNow ? 1 : 0;
}

void SectionEntryForm::openDatePicker(bool start) {
    view()->endEditing(true);
    // Leaving before pickingStart_ changes keeps the day of a picker already open bound to the row
    // it was opened for.
    if (datePicker_.isOpen()) return;
    pickingStart_ = start;
    const double W = InitData::Width();
    const ui::Label* row = start ? startDate_ : endDate_;
    datePicker_.open(*view(), ui::Rect(0, 0, W, InitData::Height()), ui::Rect(0, 100, W, 100),
                     CoveredDatePicker::startFor(row ? row->text() : std::string()), ui::shared(this),
                     &SectionEntryForm::spaceClicked);
}

void SectionEntryForm::spaceClicked() {
    const auto day = datePicker_.close();
    // Without a day from the picker the row keeps its text.
    if (day && rows_) rows_->choose(pickingStart_ ? *startDate_ : *endDate_, *day, 0);
}

void SectionEntryForm::save() {
    // Nothing to save before the form is drawn, nor while a save runs.
    if (!rows_ || saving_) return;
    view()->endEditing(true);
    // The day still showing in an open picker goes into its row first, so that the checks and the
    // record see it.
    if (datePicker_.isOpen()) spaceClicked();
    if (!rows_->check() || !checkMore()) return;
    saving_ = true;
    // request() itself runs here, where it can read the rows; the function it returns does the
    // sending.
    frame::load(this, request(), [](SectionEntryForm& s, const Outcome& outcome) {
        if (outcome) {
            // Taken: the form is done and takes no further save.
            if (auto stack = s.myNavigationController()) stack->dismissViewController();
            return;
        }
        s.saving_ = false;
        // Refused: say so and keep every entry; no reply: the transport has alerted.
        if (outcome.kind == Outcome::Kind::Refused)
            InitData::netAlert(outcome.message.empty() ? "保存失败" : outcome.message);
    });
}
