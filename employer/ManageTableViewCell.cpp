/*
 * Draws either a job of the list or the action row below it, depending on which methods are
 * called. Each text setter creates its label on the first call and only changes it afterwards, so
 * parts that were never set stay null. In the action row a tap goes from the button's tag through
 * tapped to the delegate as an action number from 0.
 */
#include "employer/ManageTableViewCell.h"

#include "base/Text.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);
const gfx::Font kTitleFont = gfx::Font::system(15);
const gfx::Font kBadgeFont = gfx::Font::system(13);
// Used by both setTitle and setNum, so that the badge follows the title when these change.
constexpr double kTitleX = 20;
constexpr double kTitleWidth = 180;

struct Action {
    const char* image;
    const char* caption;
};
// The position is the action number the delegate receives, so reordering the entries changes what
// a tap does.
constexpr Action kActionItems[ManageTableViewCell::kActions] = {
    {"examine.png", "查看"}, {"refresh_ex.png", "刷新"},
    {"compile.png", "编辑"}, {"company_resume.png", "应聘简历"},
    {"deletes_res", "删除"},
};

}  // namespace

ManageTableViewCell::ManageTableViewCell() {
    setBackgroundColor(gfx::Color::white());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

const char* ManageTableViewCell::actionCaption(int action) {
    if (action < 0 || action >= kActions) return "";
    return kActionItems[action].caption;
}

void ManageTableViewCell::setTitle(const std::string& text) {
    // The separator comes with the title, at 80 as the last unit of the 81-high row; a cell that
    // only calls subMenu has none.
    if (!title_) {
        title_ = ui::makeLabel(ui::Rect(kTitleX, 18, kTitleWidth, 20), "",
                               {kTitleFont, gfx::Color::rgb(51, 51, 51)});
        contentView().addSubview(title_);
        const double width = InitData::Width();
        separe_ =
            ui::makeBox(ui::Rect(15, 80, width - 30, 1), {.background = gfx::Color::rgb(213, 213, 213)});
        contentView().addSubview(separe_);
    }
    title_->setText(text);
}

void ManageTableViewCell::setMessage(const std::string& text) {
    if (!message_) {
        message_ =
            ui::makeLabel(ui::Rect(20, 45, InitData::Width() - 80, 15), "", {gfx::Font::system(14), kGrey});
        contentView().addSubview(message_);
    }
    message_->setText(text);
}

void ManageTableViewCell::setTime(const std::string& text) {
    if (!time_) {
        time_ = ui::makeLabel(ui::Rect(InitData::Width() - 110, 15, 90, 20), "",
                              {gfx::Font::system(12), kGrey, gfx::TextAlign::Right});
        contentView().addSubview(time_);
    }
    // "2015-03-02 10:00" shows as "2015-03-02".
    time_->setText(base::text::utf16Prefix(text, 10));
}

void ManageTableViewCell::setNum(int count) {
    const std::string text = std::to_string(count);
    if (!num_) {
        num_ = ui::makeLabel(ui::Rect(), "", {kBadgeFont, gfx::Color::white(), gfx::TextAlign::Center},
                             {.background = gfx::Color::rgb(228, 48, 56), .cornerRadius = 7, .clips = true});
        contentView().addSubview(num_);
    }
    num_->setText(text);
    // After the title's text as it shows (at most the title's width).
    const double titleWidth =
        title_ ? ui::measureText(title_->text(), kTitleFont, {kTitleWidth, 20}).width : 0;
    const double width = ui::measureText(text, kBadgeFont, {100, 15}).width + 10;
    num_->setFrame(ui::Rect(kTitleX + titleWidth + 10, 18 + 2, width, 15));
}

// Call it once per cell: unlike the setters, it adds a new menu each time.
void ManageTableViewCell::subMenu() {
    const double width = InitData::Width();
    auto menu = ui::makeImageView(ui::Rect(0, 0, width, kActionHeight), gfx::Image::named("backgrounds.png"));
    menu->setUserInteractionEnabled(true);
    contentView().addSubview(menu);
    // The 150 is a margin of 30 on both sides plus five icons of 18. At width 320 the step is
    // 60.5, so the icons start at 30, 90.5 and so on up to 272, and the last ends at 290.
    const double step = (width - 150) / 4 + 18;
    for (int i = 0; i < kActions; ++i) {
        const double x = 30 + i * step;
        const bool first = i == 0;
        menu->addSubview(ui::makeImageView(first ? ui::Rect(x, 13, 18, 13) : ui::Rect(x, 10, 18, 18),
                                           gfx::Image::named(kActionItems[i].image)));
        menu->addSubview(ui::makeLabel(ui::Rect(x - 20, 31, 58, 13), kActionItems[i].caption,
                                       {gfx::Font::system(13), gfx::Color::white(), gfx::TextAlign::Center}));
        auto button = ui::makeButton(ui::Rect(x, first ? 13 : 10, 28, first ? 29 : 34), "");
        button->setTag(i + 1);
        // The handler holds the cell by plain pointer, so the button must not be tapped once the
        // cell is gone.
        button->addTarget(ui::ControlEvent::TouchUpInside,
                          [this, tag = i + 1](ui::Control&) { tapped(tag); });
        menu->addSubview(button);
        buttons_[i] = button;
    }
}

ui::Button* ManageTableViewCell::actionButton(int action) const {
    if (action < 0 || action >= kActions) return nullptr;
    return buttons_[action].get();
}

void ManageTableViewCell::tapped(int tag) {
    // If the delegate is gone, the tap is dropped.
    if (auto delegate = delegate_.lock()) delegate->managetableViewCellSelected(tag - 1);
}
