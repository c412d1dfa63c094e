/*
 * Fetches the stored company profile, builds the form's rows from it and sends the edited values
 * back. getInfo() starts the load, loaded() chooses between the failed notice and drawView(), and
 * save() ends in saved(), which asks the form to leave. Entries live in two places: text fields
 * and the tags of the code-table labels are read from the rows at save time, while the district
 * codes and the introduction go into company_ when their chooser reports. The flags built_,
 * loading_ and saving_ keep the steps apart, so that rows are built once and neither loads nor
 * saves overlap.
 */
#include "employer/EditCompanyViewController.h"

#include <utility>

#include "base/Queue.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "employer/CompanyCenterViewController.h"
#include "frame/CodeTableChoice.h"
#include "frame/CustomNavigationController.h"
#include "frame/FormRows.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Company.h"
#include "net/Outcome.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"

namespace {

// The placeholder has two uses: it stands in a row without an entry, and save() compares against
// it and shows it as the alert for a missing entry.
struct RowText {
    const char* caption;
    const char* placeholder;
};
// Indexed by Row, so the order here has to follow that enum.
constexpr RowText kRowTexts[EditCompanyViewController::kRows] = {
    {"企业名称", "请输入企业名称"}, {"企业性质", "请输入企业性质"},   {"所属行业", "请输入企业所属行业"},
    {"企业规模", "请输入企业规模"}, {"所在地区", "请输入企业所在地"}, {"详细地址", "请输入企业详细地址"},
    {"公司简介", "请输入企业介绍"}, {"联系人", "请输入联系人"},       {"联系电话", "请输入联系电话"},
    {"联系邮箱", "请输入邮箱"},
};
// The code tables of the single-choice rows.
const char* codeTable(int row) {
    switch (row) {
        case EditCompanyViewController::Nature:
            return "QS_company_type";
        case EditCompanyViewController::Trade:
            return "QS_trade";
        case EditCompanyViewController::Scale:
            return "QS_scale";
        default:
            return nullptr;
    }
}

const gfx::Color kBackground = gfx::Color::rgb(235, 235, 235);

// The introduction row shows this count instead of the text itself: a length of 12 gives "已输入12字".
std::string countText(int64_t length) {
    return "已输入" + std::to_string(length) + "字";
}

// Takes the leading number of one part of an id path: "345" gives 345, while text that does not
// begin with a number makes stol throw and gives 0.
int32_t code(const std::string& part) {
    try {
        return static_cast<int32_t>(std::stol(part));
    } catch (...) {
        return 0;
    }
}

}  // namespace

// What a load brought: the profile, or whether the empty form may be built (no profile to load: the
// member has none, or the service answered without one); without either the rows wait for another
// try.
struct EditCompanyViewController::Loaded {
    std::optional<T_Company> company;
    // Looked at only when company is empty: false then means that the profile may exist but did
    // not arrive.
    bool buildEmpty = false;
};

EditCompanyViewController::EditCompanyViewController() = default;
// Defined here, where KeyboardAvoider is a complete type; the header only declares it, and the
// unique_ptr has to be able to delete it.
EditCompanyViewController::~EditCompanyViewController() = default;

// Decides which kind of view values_ holds for a row: a text field when true, a label otherwise.
// Contents counts as a chooser row because its text is written on a screen of its own.
bool EditCompanyViewController::isTextRow(int row) {
    return row == Name || row == Address || row == Contact || row == Telephone || row == Email;
}
const char* EditCompanyViewController::caption(int row) {
    return kRowTexts[row].caption;
}
const char* EditCompanyViewController::placeholder(int row) {
    return kRowTexts[row].placeholder;
}

// Null for a chooser row, and for any row before drawView() has filled values_; setEditable()
// relies on the latter when it is called early.
ui::TextField* EditCompanyViewController::field(int row) const {
    return dynamic_cast<ui::TextField*>(values_[static_cast<size_t>(row)].get());
}
ui::Label* EditCompanyViewController::value(int row) const {
    return dynamic_cast<ui::Label*>(values_[static_cast<size_t>(row)].get());
}

// Before the rows exist this only stores the flag, and drawView() applies it at its end. The label
// copies the field's text at the time of the call, so the field must have its text first. The
// hidden field keeps the name, which is where save() reads it.
void EditCompanyViewController::setEditable(bool editable) {
    editable_ = editable;
    if (auto* name = field(Name)) {
        name->setEnabled(editable);
        name->setUserInteractionEnabled(editable);
        // Read-only, the name shows as text (whole, or cut with "…") and offers no clear button.
        name->setHidden(!editable);
        if (readOnlyName_) {
            readOnlyName_->setText(name->text());
            readOnlyName_->setHidden(editable);
        }
        if (auto& clear = clearButtons_[static_cast<size_t>(Name)]) clear->setHidden(!editable);
    }
}

void EditCompanyViewController::viewDidLoad() {
    view()->setBackgroundColor(kBackground);
    container_ =
        ui::makeBox(ui::Rect(0, 0, InitData::Width(), InitData::Height()), {.background = kBackground});
    view()->addSubview(container_);
    // The keyboard's observation belongs to the avoider and ends with the form.
    avoider_ = std::make_unique<frame::KeyboardAvoider>(container_, view(), InitData::Height());
    getInfo();
}

void EditCompanyViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    if (leave_.shown(*this)) return;  // saved while covered: it leaves now that it is back on top
    stack->setBarTitle("编辑企业资料");
    saveBut_ = ui::makeButton(ui::Rect(0, 0, 40, 40), "保存", {gfx::Font::system(14), gfx::Color::white()});
    saveBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &EditCompanyViewController::save);
    // The button is made anew at each showing, so it has to take over the state of a save that may
    // still be running.
    saveBut_->setEnabled(!saving_);
    stack->setRightBtn({saveBut_});
    if (!built_) getInfo();
}

void EditCompanyViewController::viewCannotBeSee() {
    // Takes "保存" out of the stack's bar while another screen is on top; viewCanBeSee() puts it
    // back.
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

// Called on loading, on each showing without rows and by the failed notice; the guard lets just
// one request run and none start once the rows stand, so entries are not overwritten by a late
// answer.
void EditCompanyViewController::getInfo() {
    if (built_ || loading_) return;
    loading_ = true;
    const std::optional<T_User> member = InitData::getUser();
    frame::load(
        this,
        [member]() -> Loaded {
            // Without a profile there is nothing to ask for: no request is made and the empty form
            // may be built at once.
            if (!member || !member->profile) return {std::nullopt, true};
            Outcome outcome;
            // The same call reads and writes: nullopt as the record asks for the stored profile,
            // save() passes the record to store.
            auto company = ITF_Company().companyProfileByUser(*member, std::nullopt, &outcome);
            // Only the service's answer without a profile says there is nothing to load; without a
            // reply, or refused, the profile may well exist.
            return {std::move(company), outcome.kind == Outcome::Kind::Done};
        },
        [](EditCompanyViewController& s, const Loaded& result) { s.loaded(result); });
}

void EditCompanyViewController::loaded(const Loaded& result) {
    // Cleared before any return, as getInfo() would otherwise refuse every later try.
    loading_ = false;
    if (built_) return;
    if (!result.company && !result.buildEmpty) {
        // Nothing came: the rows wait; the notice (or the form's next showing) asks again.
        failed_.show(*view(), frame::LoadFailedNotice::centredIn(container_->frame()));
        return;
    }
    failed_.hide();
    // Kept whole, since it also carries what no row shows, such as the ID and the introduction's
    // text. It stays empty for a form without a profile.
    company_ = result.company;
    drawView(result.company);
}

void EditCompanyViewController::drawView(const std::optional<T_Company>& profile) {
    built_ = true;
    const double width = InitData::Width();
    // The rows share the screen's height; a tab bar shown over the bottom of the screen is left out, so
    // that no row lies under it (the form may sit at the bottom of a tab's stack after a login).
    double bottom = InitData::Height();
    // The tab bar is looked up through the navigation stack when there is one, else through the
    // form itself.
    auto* stack = dynamic_cast<CustomNavigationController*>(myNavigationController().get());
    ui::TabBarController* tabs = stack ? stack->tabBarController() : tabBarController();
    if (tabs && !tabs->isTabBarHidden()) bottom -= tabs->tabBar().frame().height();
    // 60 is for the two caption bands of 30, 9 for the gaps of 1 between ten rows. With a height
    // of 568 and a tab bar of 49, bottom is 519 and v is (519 - 69) / 10 = 45; the last row starts
    // at 60 + 9 * 46 = 474 and ends at 519.
    const double v = (bottom - 60 - 9) / kRows;
    const ui::TextStyle captionStyle{gfx::Font::system(13), gfx::Color::rgb(102, 102, 102)};
    container_->addSubview(ui::makeLabel(ui::Rect(20, 0, 100, 30), "基本信息", captionStyle));

    std::array<std::string, kRows> shown;
    std::array<int, kRows> codes{};
    if (profile) {
        // Listed in the order of Row, because the loop below picks each text by its row number.
        shown = {profile->companyname,
                 profile->nature_cn,
                 profile->trade_cn,
                 profile->scale_cn,
                 profile->district_cn,
                 profile->address,
                 countText(static_cast<int64_t>(base::text::utf16Length(profile->contents))),
                 profile->contact,
                 profile->telephone,
                 profile->email};
        // An empty introduction must not show as "已输入0字": save() would take that for an entry,
        // while the empty text makes it ask for one.
        if (profile->contents.empty()) shown[Contents] = "";
        codes[Nature] = profile->nature;
        codes[Trade] = profile->trade;
        codes[Scale] = profile->scale;
        codes[District] = profile->sdistrict;
    }

    double y = 30;
    for (int i = 0; i < kRows; ++i) {
        // The second caption takes its band of 30 before the contact row, which moves the last
        // three rows down.
        if (i == Contact) {
            container_->addSubview(ui::makeLabel(ui::Rect(20, y, 100, 30), "联系方式", captionStyle));
            y += 30;
        }
        auto row = ui::makeBox(ui::Rect(0, y, width, v), {.background = gfx::Color::white()});
        row->setTag(i + 1);
        row->addSubview(
            ui::makeImageView(ui::Rect(20, (v - 10) / 2, 10, 10), gfx::Image::named("asterisk.png")));
        row->addSubview(ui::makeLabel(ui::Rect(30, 0, 100, v), caption(i),
                                      {gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)}));
        const ui::Rect valueFrame(width - 170, 0, 130, v);
        if (isTextRow(i)) {
            auto text =
                ui::makeTextField(valueFrame, placeholder(i),
                                  {gfx::Font::system(13), gfx::Color::black(), gfx::TextAlign::Right});
            if (profile) text->setText(shown[static_cast<size_t>(i)]);
            text->addTarget(ui::ControlEvent::EditingDidEndOnExit, [](ui::Control&) {});  // Return closes
            row->addSubview(text);
            auto clear = ui::makeImageButton(ui::Rect(width - 40, (v - 20) / 2, 20, 20), {});
            clear->setImage(gfx::Image::named("cancel.png"));
            // The form holds this button, so the handler holds the form weakly; a strong reference
            // would keep both alive in a cycle.
            clear->addTarget(ui::ControlEvent::TouchUpInside, [weak = ui::weak(this), i](ui::Control&) {
                if (auto self = weak.lock()) self->cancelButClicked(i);
            });
            row->addSubview(clear);
            clearButtons_[static_cast<size_t>(i)] = clear;
            if (i == Name) {
                readOnlyName_ = ui::makeLabel(
                    ui::Rect(width - 170, 0, 150, v), "",
                    {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right});
                readOnlyName_->setHidden(true);
                row->addSubview(readOnlyName_);
            }
            values_[static_cast<size_t>(i)] = text;
        } else {
            auto label =
                ui::makeLabel(valueFrame, profile ? shown[static_cast<size_t>(i)] : placeholder(i),
                              {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right});
            // The tag carries the code behind the shown text, and save() reads it back for nature,
            // trade and scale. The district's codes are taken from company_ instead.
            if (profile) label->setTag(codes[static_cast<size_t>(i)]);
            row->addSubview(label);
            row->addSubview(
                ui::makeImageView(ui::Rect(width - 40, (v - 25) / 2, 20, 25), gfx::Image::named("go.png")));
            row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
                [weak = ui::weak(this), i](ui::GestureRecognizer&) {
                    if (auto self = weak.lock()) self->selectedThis(i);
                }));
            values_[static_cast<size_t>(i)] = label;
        }
        container_->addSubview(row);
        rows_[static_cast<size_t>(i)] = row;
        y += v + 1;
    }
    // Comes last because it needs the name's field, its text, the read-only label and the clear
    // button in place.
    setEditable(editable_);
}

std::string EditCompanyViewController::text(int row) const {
    if (auto* f = field(row)) return f->text();
    if (auto* l = value(row)) return l->text();
    return {};
}

void EditCompanyViewController::cancelButClicked(int row) {
    if (!isTextRow(row)) return;
    if (row == Name && !editable_) return;  // a name that may not be changed is not emptied either
    if (auto* f = field(row)) f->setText("");
}

void EditCompanyViewController::selectedThis(int row) {
    auto stack = myNavigationController();
    if (!built_ || !stack || isTextRow(row)) return;
    // Noted before a chooser opens, since the choosers' answers do not say which row they are for.
    selected_ = row;
    view()->endEditing(true);
    if (const char* table = codeTable(row)) {
        // The table's entries belong in subMenuArray_, where selectIndex() looks up the chosen
        // index.
        frame::chooseFromCodeTable(this, table, &EditCompanyViewController::subMenuArray_, std::nullopt,
                                   frame::CodeTableReader::Company);
    } else if (row == District) {
        auto picker = ui::make<MutableMenuViewController>();
        picker->setDelegate(ui::weak(this));
        picker->setHanshuName("district");
        stack->pushAndDisplayViewController(picker);
    } else if (row == Contents) {
        auto editor = ui::make<IntruduceViewController>();
        editor->setDelegate(ui::weak(this));
        // The editor needs the full text from company_, as the row holds only its length.
        if (company_ && !company_->contents.empty()) editor->setContent(company_->contents);
        stack->pushAndDisplayViewController(editor);
    }
}

// Changes only the label: an entry with c_id 5 leaves tag 5, which save() copies into the record.
// With selected_ at -1 or on a row without a code table, codeTable() gives null and the answer is
// ignored.
void EditCompanyViewController::selectIndex(int index) {
    if (!codeTable(selected_) || index < 0 || static_cast<size_t>(index) >= subMenuArray_.size()) return;
    const T_category& entry = subMenuArray_[static_cast<size_t>(index)];
    if (auto* label = value(selected_)) {
        label->setText(entry.c_name);
        label->setTag(entry.c_id);
    }
}

void EditCompanyViewController::MutableMenuSelectedThisIdString(const std::string& idPath,
                                                                const std::string& titlePath) {
    if (selected_ != District) return;
    if (auto* label = value(District)) label->setText(titlePath);
    if (!company_) company_ = T_Company{};
    const auto parts = base::text::split(idPath, ".");
    if (parts.size() < 2) return;  // a branch site alone: only the row's text
    company_->district_cn = titlePath;
    // For the path "12.345" district becomes 12 and sdistrict 345; further parts are not used.
    company_->district = code(parts[0]);
    company_->sdistrict = code(parts[1]);
}

void EditCompanyViewController::IntruduceGetContent(const std::string& text, int64_t length) {
    // On a first profile there is no record yet, so one is made to hold the text until save().
    if (!company_) company_ = T_Company{};
    company_->contents = text;
    if (auto* label = value(Contents)) label->setText(countText(length));
}

void EditCompanyViewController::save() {
    if (!built_) {
        // Nothing loaded, nothing to send: a load that failed says so.
        if (!loading_) InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    if (saving_ || leave_.requested()) return;  // one save at a time, none once saved
    view()->endEditing(true);
    // Judged by the ID and not by company_ being there, because the choosers create a record for a
    // first profile too.
    const bool existing = company_ && company_->ID > 0;
    // Stops at the first row without an entry. A chooser row not yet used shows its placeholder as
    // its own text, hence the second comparison.
    for (int i = 0; i < kRows; ++i) {
        const std::string shown = text(i);
        if (shown.empty() || shown == placeholder(i)) {
            InitData::netAlert(placeholder(i));
            return;
        }
    }
    // Starts from company_ so that the ID, the introduction and the district, which are not read
    // from the rows here, go along with the rest.
    T_Company record = company_.value_or(T_Company{});
    record.companyname = text(Name);
    record.nature = value(Nature)->tag();
    record.nature_cn = text(Nature);
    record.trade = value(Trade)->tag();
    record.trade_cn = text(Trade);
    record.scale = value(Scale)->tag();
    record.scale_cn = text(Scale);
    record.address = text(Address);
    record.contact = text(Contact);
    record.telephone = text(Telephone);
    record.email = text(Email);
    company_ = record;
    saving_ = true;
    if (saveBut_) saveBut_->setEnabled(false);
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [member, record] {
            const bool done = ITF_Company().companyProfileByUser(member, record).has_value();
            if (done) {
                // The member has a profile from now on, whether or not the form is still there.
                base::mainQueue().async([username = member.username] {
                    auto stored = InitData::getUser();
                    // The login may have changed while the request ran; only the member who saved
                    // is marked.
                    if (!stored || stored->username != username) return;
                    stored->profile = true;
                    InitData::setUser(*stored);
                });
            }
            return done;
        },
        [existing](EditCompanyViewController& s, bool done) { s.saved(done, existing); });
}

// Frees the form for another try after a failure. After a success save() still refuses, as leave_
// then has a request.
void EditCompanyViewController::saved(bool done, bool existing) {
    saving_ = false;
    if (saveBut_) saveBut_->setEnabled(true);
    if (!done) return;  // the request has alerted; every entry stays
    // A change closes the form; the first profile replaces it by the company centre.
    leave_.request(*this, [existing](SuperViewControllerDelegate& stack) {
        if (existing) {
            stack.dismissViewController();
        } else {
            stack.popAndPushViewController(ui::make<CompanyCenterViewController>());
        }
    });
}
