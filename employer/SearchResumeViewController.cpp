/*
 * Gathers a keyword and a set of filters and hands them to a result list, for resumes or, with
 * type 1, for jobs. A tap on a filter row notes the row and pushes a chooser; the chooser's
 * callback reads that note to decide which caption and which filter to fill. Searching passes the
 * filters on and stores the keyword in the settings. The stored keywords are listed below the
 * search button, and that list is built again whenever the screen appears, so a new keyword shows
 * on the way back.
 */
#include "employer/SearchResumeViewController.h"

#include <algorithm>
#include <utility>

#include "base/Settings.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "frame/ScreenEntries.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

const gfx::Color kBackground = gfx::Color::rgb(235, 235, 235);
const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);
const char* const kResumeLabels[SearchResumeViewController::kFilters] = {"意向地区", "意向职位", "工作经验",
                                                                         "学历"};
const char* const kJobLabels[SearchResumeViewController::kFilters] = {"地区", "行业", "职能", "更新日期"};
const char* const kDates[4] = {"近三天", "近一周", "近半月", "近一月"};
// The number of days sent for the entry of kDates at the same index: "近半月" at index 2 sends "15".
const char* const kDays[4] = {"3", "7", "15", "30"};

}  // namespace

// Any value other than 1 counts as the resume search. It works before the screen is built, when
// only type_ is kept for requirement() to read, and after it, when the captions and the history
// are replaced in place.
void SearchResumeViewController::setType(int type) {
    type_ = type == 1 ? 1 : 0;
    // The screen is built when it is made: the mode's captions and history replace the default's.
    const char* const* labels = type_ == 1 ? kJobLabels : kResumeLabels;
    for (int k = 0; k < kFilters; ++k) {
        if (captions_[static_cast<size_t>(k)]) captions_[static_cast<size_t>(k)]->setText(labels[k]);
    }
    if (backgroundView_) searchHistory();
}

void SearchResumeViewController::viewDidLoad() {
    view()->setBackgroundColor(kBackground);
    drawView();
}

void SearchResumeViewController::drawView() {
    topView();
    requirement();
    searchHistory();
}

void SearchResumeViewController::topView() {
    const double width = InitData::Width();
    auto bar = ui::makeBox(ui::Rect(0, 0, width, 40), {.background = kBackground});
    auto box =
        ui::makeBox(ui::Rect(15, 7, width - 30, 26), {.background = gfx::Color::white(), .cornerRadius = 5});
    auto magnifier = ui::makeImageButton(ui::Rect(3, 0.5, 25, 25), gfx::Image::named("searchBut.jpg"));
    magnifier->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                         &SearchResumeViewController::searchButClicked);
    box->addSubview(magnifier);
    box->addSubview(ui::makeBox(ui::Rect(30, 0, 1, 26), {.background = kBackground}));
    searchTextField_ =
        ui::makeTextField(ui::Rect(40, 3, width - 80, 20), "请输入关键字...", {gfx::Font::system(13), kGrey});
    searchTextField_->addTarget(ui::ControlEvent::EditingDidEndOnExit, [](ui::Control&) {});  // Return closes
    box->addSubview(searchTextField_);
    bar->addSubview(box);
    view()->addSubview(bar);
}

// Lays the rows out from y 40, right under the search bar. Each takes 40 points and a gap of 1, so
// four rows end at 40 + 4 * 41 = 204, the button starts at 212 and height_ is left at 256.
void SearchResumeViewController::requirement() {
    const double width = InitData::Width();
    height_ = 40;
    const char* const* labels = type_ == 1 ? kJobLabels : kResumeLabels;
    for (int k = 0; k < kFilters; ++k) {
        auto row = ui::makeBox(ui::Rect(0, height_, width, 40), {.background = gfx::Color::white()});
        row->setTag(k + 1);
        row->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak = ui::weak(this), k](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->selectThis(k);
            }));
        captions_[static_cast<size_t>(k)] =
            ui::makeLabel(ui::Rect(20, 0, 100, 40), labels[k], {gfx::Font::system(14), kGrey});
        row->addSubview(captions_[static_cast<size_t>(k)]);
        auto value =
            ui::makeLabel(ui::Rect(width - 170, 0, 130, 40), "",
                          {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right});
        row->addSubview(value);
        row->addSubview(ui::makeImageView(ui::Rect(width - 40, 10, 20, 20), gfx::Image::named("go.png")));
        view()->addSubview(row);
        rows_[static_cast<size_t>(k)] = row;
        values_[static_cast<size_t>(k)] = value;
        height_ += 41;
    }
    // The district starts as the current sub-site, or as "0" without one. It is kept as text
    // because the district chooser answers with a path of ids, which replaces it.
    if (const auto site = InitData::getSubsite()) {
        values_[0]->setText(site->s_sitename);
        district_ = std::to_string(site->s_id);
    } else {
        district_ = "0";
    }
    // White strips at both edges make the gaps between the rows look inset.
    view()->addSubview(ui::makeBox(ui::Rect(0, 45, 15, 123), {.background = gfx::Color::white()}));
    view()->addSubview(ui::makeBox(ui::Rect(width - 15, 45, 15, 123), {.background = gfx::Color::white()}));
    auto search = ui::makeButton(ui::Rect(15, height_ + 8, width - 30, 35), "搜索",
                                 {gfx::Font::system(15), gfx::Color::white(), gfx::TextAlign::Center},
                                 {.background = InitData::getSkinColor(), .cornerRadius = 5});
    search->setBackgroundImage(gfx::Image::named("butColor.png"));
    search->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &SearchResumeViewController::searchButClicked);
    view()->addSubview(search);
    height_ += 52;
}

void SearchResumeViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) {
        if (type_ == 1) {
            stack->setBarTitle("搜索职位");
            auto map = ui::makeButton(ui::Rect(0, 0, 80, 40), "地图搜索",
                                      {gfx::Font::system(14), gfx::Color::white()});
            map->addTarget(ui::ControlEvent::TouchUpInside, [weak = ui::weak(this)](ui::Control&) {
                auto self = weak.lock();
                auto nav = self ? self->myNavigationController() : nullptr;
                if (!nav) return;
                if (auto screen = ui::ClassRegistry::make("MapSearchViewController"))
                    nav->pushAndDisplayViewController(screen);
            });
            stack->setRightBtn({map});
        } else {
            stack->setBarTitle("搜索简历");
        }
    }
    // Rebuilding the history here is what brings in a keyword that searchButClicked stored before
    // the result list covered this screen.
    if (!backgroundView_) return;  // not built yet
    height_ = kHistoryY;
    searchHistory();
}

void SearchResumeViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

// Replaces the whole history area. The old box is taken out first, or each appearance would stack
// another one over it, and the table pointer goes with it because the table lived inside that box.
void SearchResumeViewController::searchHistory() {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    historyTable_ = nullptr;
    const double width = InitData::Width();
    backgroundView_ =
        ui::makeBox(ui::Rect(0, kHistoryY, width, std::max(0.0, InitData::Height() - kHistoryY)),
                    {.background = kBackground});
    view()->addSubview(backgroundView_);
    const ui::TextStyle small{gfx::Font::system(12), kGrey};
    backgroundView_->addSubview(ui::makeImageView(ui::Rect(20, 6, 16, 16), gfx::Image::named("watch.png")));
    auto header = ui::makeLabel(ui::Rect(40, 0, 120, 28), "近期搜索记录", small);
    backgroundView_->addSubview(header);
    // The clear control ends 33 points before the right edge, 82 wide or as wide as its picture and
    // whole text take, short of the header's text.
    const char* const clearText = "清空搜索记录";
    const double headerEnd = header->frame().x() + std::min(header->sizeThatFits({}).width, 120.0);
    const double clearRight = width - 33;
    // With a width of 320 and both texts 72 wide, the header ends at 112 and the control at 287.
    // The text and its picture need 88, which lies between 82 and 287 - 112 - 8 = 167, so the
    // control runs from 199 to 287. The inner max keeps the upper bound from falling below 82,
    // since std::clamp requires ordered bounds.
    const double clearWidth = std::clamp(16 + ui::measureText(clearText, small.font).width, 82.0,
                                         std::max(82.0, clearRight - headerEnd - 8));
    auto clear = ui::makeBox(ui::Rect(clearRight - clearWidth, 0, clearWidth, 28), {});
    clear->setTag(kClearTag);
    clear->addSubview(ui::makeImageView(ui::Rect(0, 7, 14, 14), gfx::Image::named("delet.png")));
    clear->addSubview(ui::makeLabel(ui::Rect(16, 0, clearWidth - 16, 28), clearText, small));
    clear->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak = ui::weak(this)](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->cleanHistory();
        }));
    backgroundView_->addSubview(clear);
    backgroundView_->addSubview(
        ui::makeBox(ui::Rect(15, 28, width - 30, 1), {.background = gfx::Color::rgb(221, 221, 221)}));

    array_.clear();
    // Entries are joined by "&&" with the newest at the end, so "a&&b" gives two rows, "a" above
    // "b".
    if (const auto value = base::settings().getString(historyKey()); value && !value->empty())
        array_ = base::text::split(*value, "&&");
    if (array_.empty()) {
        noSearchHistory();
        return;
    }
    // The table is exactly as high as its rows, 120 points for three entries; the 40 must agree
    // with heightForRow.
    historyTable_ =
        ui::make<ui::TableView>(ui::Rect(0, 29, width, 40.0 * static_cast<double>(array_.size())));
    historyTable_->setTag(kHistoryTableTag);
    historyTable_->setBackgroundColor(gfx::Color::clear());
    historyTable_->setDataSource(ui::shared(this));
    historyTable_->setDelegate(ui::shared(this));
    backgroundView_->addSubview(historyTable_);
    // Added after the table so that they lie over its left and right 15 points and inset the rows.
    // Their own tag lets noSearchHistory find and remove them.
    for (double x : {0.0, width - 15}) {
        auto strip =
            ui::makeBox(ui::Rect(x, 29, 15, historyTable_->frame().height()), {.background = kBackground});
        strip->setTag(kHistoryTableTag + 1);
        backgroundView_->addSubview(strip);
    }
}

// Serves both an empty history found while building and one just cleared by the user. In the
// second case the table, its edge strips and the clear control are still there and have to go
// before the notice takes their place.
void SearchResumeViewController::noSearchHistory() {
    if (!backgroundView_) return;
    if (historyTable_) historyTable_->removeFromSuperview();
    historyTable_ = nullptr;
    // Walks a copy of the list, because removing a view changes the subviews being iterated.
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(backgroundView_->subviews())) {
        if (sub->tag() == kClearTag || sub->tag() == kHistoryTableTag || sub->tag() == kHistoryTableTag + 1)
            sub->removeFromSuperview();
    }
    backgroundView_->addSubview(ui::makeLabel(ui::Rect(20, 29, 200, 30), "暂无历史搜索记录",
                                              {gfx::Font::system(13), gfx::Color::rgb(135, 135, 125)}));
}

void SearchResumeViewController::cleanHistory() {
    base::settings().remove(historyKey());
    // storeKeyword looks for duplicates in this list, so an entry left here would keep the same
    // keyword from being stored again after the clearing.
    array_.clear();
    noSearchHistory();
    InitData::netAlert("清空历史搜索记录成功！");
}

int SearchResumeViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(array_.size());
}

std::optional<double> SearchResumeViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return 40;
}

ui::TableViewCellPtr SearchResumeViewController::cellForRow(ui::TableView&, const ui::IndexPath& at) {
    auto cell = ui::make<ui::TableViewCell>();
    if (at.row >= 0 && static_cast<size_t>(at.row) < array_.size()) {
        cell->textLabel().setText("   " + array_[static_cast<size_t>(at.row)]);
        cell->textLabel().setFont(gfx::Font::system(13));
        cell->textLabel().setTextColor(gfx::Color::rgb(135, 135, 135));
    }
    return cell;
}

void SearchResumeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& at) {
    table.deselectRow(at, true);
    if (at.row < 0 || static_cast<size_t>(at.row) >= array_.size()) return;
    searchTextField_->setText(array_[static_cast<size_t>(at.row)]);  // no search starts
}

void SearchResumeViewController::selectThis(int row) {
    auto stack = myNavigationController();
    if (!stack || row < 0 || row >= kFilters) return;
    // The choosers' callbacks carry only the choice, not the row it belongs to, so the row is
    // noted before any chooser is pushed.
    selectedRow_ = row;
    view()->endEditing(true);
    if (row == 0) {
        auto chooser = ui::make<MutableSubsiteViewController>();
        chooser->setDelegate(ui::weak(this));
        chooser->setName("选择地区");  // the name selects the district tree as the data
        stack->pushAndDisplayViewController(chooser);
        chooser->setName("选择地区");  // once on the stack, it also titles the bar
        return;
    }
    if (type_ == 1) {
        if (row == 3) {
            // The dates come from the fixed kDates and not from a code table. selectIndex reads
            // them there, so no entries of an earlier list are kept.
            subMenuArray_.clear();
            std::vector<std::string> names(std::begin(kDates), std::end(kDates));
            auto choice = ui::make<EduViewController>();
            choice->setViewWithNSArray(names);
            choice->setDelegate(ui::weak(this));
            stack->pushAndDisplayViewController(choice);
            return;
        }
        auto picker = ui::make<ChoiceIndustryViewController>();
        picker->setDelegate(ui::weak(this));
        // Job rows 1 and 2 share this picker and differ only in the table they name; the answer to
        // both arrives in mutableChoiceByContent.
        picker->setHanshuName(row == 1 ? "QS_trade" : "jobs");
        stack->pushAndDisplayViewController(picker);
        return;
    }
    if (row == 1) {
        auto picker = ui::make<ChoiceIndustryViewController>();
        picker->setDelegate(ui::weak(this));
        picker->setHanshuName("jobs");
        stack->pushAndDisplayViewController(picker);
        picker->setTitle("意向职位");
        return;
    }
    openCodeList(row, row == 2 ? "QS_experience" : "QS_education");
}

void SearchResumeViewController::openCodeList(int row, const char* table) {
    (void)row;
    // The member pointer names the list that receives the table's entries. selectIndex looks the
    // chosen index up in that same list, so the two must stay paired.
    frame::chooseFromCodeTable(this, table, &SearchResumeViewController::subMenuArray_, std::nullopt,
                               frame::CodeTableReader::Company);
}

// Takes the answer of the single-choice lists. Rows 0 and 1 are turned away because their choosers
// answer through other callbacks. For jobs only row 3 is valid: index 1 shows "近一周" and sets the
// publishing time to "7".
void SearchResumeViewController::selectIndex(int index) {
    if (index < 0 || selectedRow_ < 2) return;
    ui::Label& value = *values_[static_cast<size_t>(selectedRow_)];
    if (type_ == 1) {
        if (selectedRow_ != 3 || index >= 4) return;
        value.setText(kDates[index]);
        publishTime_ = kDays[index];
        return;
    }
    // The table's entries are fetched at run time, so the index is checked against what is held
    // now. The caption takes the entry's name, the filter its id.
    if (static_cast<size_t>(index) >= subMenuArray_.size()) return;
    const T_category& entry = subMenuArray_[static_cast<size_t>(index)];
    value.setText(entry.c_name);
    value.setTag(entry.c_id);
    if (selectedRow_ == 2)
        experience_ = entry.c_id;
    else
        education_ = entry.c_id;
}

// Takes the answer of the industry and job pickers. Row 1 of the job search fills the trade; row 2
// of the job search and row 1 of the resume search both fill the jobs.
void SearchResumeViewController::mutableChoiceByContent(const std::optional<std::string>& content,
                                                        const std::optional<std::string>& ids) {
    if (selectedRow_ != 1 && selectedRow_ != 2) return;
    values_[static_cast<size_t>(selectedRow_)]->setText(content.value_or(""));
    std::optional<std::string> chosen;
    if (ids && !ids->empty()) chosen = ids;  // nothing chosen empties the filter
    if (type_ == 1 && selectedRow_ == 1)
        trade_ = chosen;
    else
        jobs_ = chosen;
}

// An empty title leaves the earlier district in place, caption and filter alike, so the two cannot
// drift apart.
void SearchResumeViewController::subsiteSelectedThisIdString(const std::string& idPath,
                                                             const std::string& titlePath) {
    if (titlePath.empty()) return;
    values_[0]->setText(titlePath);
    district_ = idPath;
}

void SearchResumeViewController::searchButClicked() {
    auto stack = myNavigationController();
    if (!stack) return;
    view()->endEditing(true);
    const std::string keyword = searchTextField_->text();
    auto list = ui::ClassRegistry::make("FindResumeViewController");
    // The result screen is made by its registered name and filled through this interface before
    // the push. A screen that lacks the interface is not shown, yet the keyword is stored either
    // way.
    if (auto* entry = dynamic_cast<frame::ResultListEntry*>(list.get())) {
        if (type_ == 1) {
            // The job list itself: it sends the trade and the publishing date.
            entry->setDistrictAndTrade(district_, trade_.value_or(""), jobs_.value_or(""), publishTime_,
                                       keyword);
        } else {
            entry->initWithString(keyword);
            entry->setDistrictAndJobs(district_, jobs_.value_or(""), experience_, education_, keyword);
            entry->setType(0);
        }
        stack->pushAndDisplayViewController(list);
    }
    storeKeyword(keyword);
}

// Keeps the last three keywords: "a&&b&&c" followed by "d" becomes "b&&c&&d", while "a" followed
// by "b" becomes "a&&b". The value is built from the settings, but the duplicate test uses array_,
// the list as it was last drawn, which is not updated here; the next searchHistory() reads the new
// value.
void SearchResumeViewController::storeKeyword(const std::string& keyword) {
    if (keyword.empty()) return;
    if (std::find(array_.begin(), array_.end(), keyword) != array_.end()) return;  // listed: its place stays
    std::string value;
    if (const auto stored = base::settings().getString(historyKey()); stored && !stored->empty()) {
        const auto parts = base::text::split(*stored, "&&");
        value = parts.size() >= 3 ? parts[parts.size() - 2] + "&&" + parts[parts.size() - 1] : *stored;
        value += "&&";
    }
    value += keyword;
    base::settings().set(historyKey(), base::Json(value));
}
