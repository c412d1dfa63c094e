/*
 * Runs two sample screens on blocking requests. The form copies its field values into a background
 * request and takes the outcome back through a second closure that receives the screen. The list
 * hands its paged store a fetch function, and the table then reads its rows from that store. A
 * failed request raises its own alert while the reply is checked, so the screens only have to deal
 * with success. The countdown of the form's second button is purely local and sends nothing.
 */
#include "SampleScreens.h"

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/Form.h"
#include "net/Reply.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

// ---- requests

bool SampleRequests::save(const std::string& name, const std::string& mobile, int education) const {
    const Reply reply =
        post(Form("sample_save").add("name", name).add("mobile", mobile).add("education", education));
    // The check both decides the result and alerts on failure, so a caller that adds its own error
    // message would show two.
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure);
}

namespace {

// A row of "sample_list", read in place from the reply by the record rules.
struct SampleRow {
    std::string title;
};
constexpr Binding<SampleRow> kSampleRow[] = {{"title", &SampleRow::title}};

}  // namespace

// An empty vector means the service agreed but had no rows; nullopt means the request failed. The
// paged list depends on that difference.
std::optional<std::vector<std::string>> SampleRequests::page(int start, int rows) const {
    const Reply reply = post(Form("sample_list").add("start", start).add("row", rows));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    std::vector<std::string> titles;
    // The rows are read for this loop only, so each title can be moved out instead of copied.
    for (SampleRow& row : reply.rows(kSampleRow)) titles.push_back(std::move(row.title));
    return titles;
}

// ---- the form

void SampleFormScreen::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::rgb(238, 239, 240));
    container_ = ui::makeBox(view()->bounds(), {});
    view()->addSubview(container_);
    rows_ = std::make_unique<frame::FormRows>(*container_, frame::FormStyle{.top = top_});
    // These pointers own nothing. They stay usable only while the rows and their container do, and
    // save() reads all three.
    name_ = &rows_->addField("姓名", "请输入姓名");
    mobile_ = &rows_->addField("手机", "请输入手机号码", "手机号码不能为空");
    education_ = &rows_->addChoice(
        "学历", "请选择学历",
        base::whileAlive(ui::shared(this), [](SampleFormScreen& s) { s.chooseEducation(); }));
    ui::Rect below(20, rows_->bottom() + 10, view()->bounds().width() - 40, 40);
    // takeLeft also shortens "below" for the second button. In a view 320 wide it starts as 280
    // from x 20; save takes 130, the gap 20, and the code button gets the remaining 130 from x
    // 170.
    auto save = ui::makeButton(ui::takeLeft(below, 130, 20), "保存", {.color = ui::Color::white()},
                               {.background = InitData::getSkinColor(), .cornerRadius = 5});
    save->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &SampleFormScreen::save);
    container_->addSubview(save);
    codeButton_ = ui::makeButton(below, "获取验证码", {.color = ui::Color::white()},
                                 {.background = ui::Color::gray(0.5), .cornerRadius = 5});
    codeButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &SampleFormScreen::sendCode);
    container_->addSubview(codeButton_);
    avoider_ = std::make_unique<frame::KeyboardAvoider>(container_, view(), InitData::Height());
}

void SampleFormScreen::chooseEducation() {
    view()->endEditing(true);
    auto sheet = ui::make<ui::ActionSheet>("", nullptr, "取消", "", std::vector<std::string>{"本科", "硕士"});
    sheet->onButton(base::whileAlive(ui::shared(this), [](SampleFormScreen& s, int index) {
        // The index follows the order of the titles above. Cancel matches neither line, so the
        // earlier choice stays. The code 6 or 7 is what save() reads back as the label's tag.
        if (index == 0) s.rows_->choose(*s.education_, "本科", 6);
        if (index == 1) s.rows_->choose(*s.education_, "硕士", 7);
    }));
    sheet->showInView(*view());
}

void SampleFormScreen::save() {
    if (!rows_->check()) return;
    // The first closure runs off the main thread, so it captures copies of the texts and the code
    // and leaves the widgets alone.
    frame::load(
        this,
        [name = name_->text(), mobile = mobile_->text(), code = education_->tag()] {
            return SampleRequests().save(name, mobile, code);
        },
        [](SampleFormScreen& s, bool ok) {
            s.saved_ = ok;
            if (ok) InitData::netAlert("保存成功");
        });
}

void SampleFormScreen::sendCode() {
    // The direct tick shows 60 at once and the timer continues from 59. The button stays disabled
    // meanwhile, so a second countdown cannot start. The closure holds a bare this, so the timer
    // must remain a member that ends with the screen.
    secondsLeft_ = 60;
    codeButton_->setEnabled(false);
    tick();
    countdown_.every(1, [this] { tick(); });
}

void SampleFormScreen::tick() {
    // Tested before the title is set, so the last number shown is 1 and the next tick restores the
    // button.
    if (secondsLeft_ < 1) {
        countdown_.stop();
        codeButton_->setTitle("获取验证码");
        codeButton_->setEnabled(true);
        return;
    }
    codeButton_->setTitle("已发送(" + std::to_string(secondsLeft_) + "秒)");
    --secondsLeft_;
}

// ---- the list

SampleListScreen::SampleListScreen()
    : list_(kPageSize, frame::PageStart::PageIndex,
            [](frame::PageQuery q) { return SampleRequests().page(q.start, q.size); }) {}

void SampleListScreen::viewDidLoad() {
    table_ = ui::make<ui::TableView>(view()->bounds());
    table_->setDataSource(ui::shared(this));
    table_->setDelegate(ui::shared(this));
    view()->addSubview(table_);
    list_.attach(table_, header_, footer_);
    list_.setOverlayOn(view());
    // Comes last, so the table, refresh views and overlay are in place when the first page
    // arrives.
    list_.reload();
}

int SampleListScreen::numberOfRows(ui::TableView& table, int section) {
    (void)table;
    (void)section;
    return int(list_.rows().size());
}

ui::TableViewCellPtr SampleListScreen::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = ui::dequeue<ui::TableViewCell>(table, "title");
    cell->textLabel().setText(list_.rows()[size_t(indexPath.row)]);
    return cell;
}

// Stands in for the pull-to-refresh views: a drag that ends past the top reloads, past the bottom
// asks for more.
void SampleListScreen::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    (void)willDecelerate;
    const double y = scrollView.contentOffset().y;
    // The drag must end more than 50 points beyond an edge; exactly 50 does nothing.
    if (y < scrollView.minContentOffset().y - 50) list_.reload();
    if (y > scrollView.maxContentOffset().y + 50) list_.loadNextPage();
}
