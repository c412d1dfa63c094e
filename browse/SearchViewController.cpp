/*
 * Runs the keyword search screen: it builds the search box once, asks the service for hot words
 * and lays them out as wrapped buttons. The drop-down sets the kind label and a hot word fills the
 * text field, so the label and the field together hold the whole query. search() reads both at the
 * moment of the tap and pushes a new list screen set up for jobs or resumes.
 */
#include "browse/SearchViewController.h"

#include "browse/FindResumeViewController.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/TextLayout.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

constexpr const char* kJobs = "搜职位";
constexpr const char* kResumes = "搜简历";
const gfx::Color kOrange = gfx::Color::rgb(255, 95, 73);
const gfx::Color kBorder = gfx::Color::rgb(205, 205, 205);

}  // namespace

void SearchViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    // Both viewDidLoad and viewCanBeSee may be the first to build; the flag makes sure the
    // controls and the hot word request come only once.
    if (!built_) build();
}

void SearchViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (stack) stack->setRightBtn({});
    if (!built_) build();
    if (stack) stack->setBarTitle("搜索");
}

bool SearchViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void SearchViewController::build() {
    built_ = true;
    const double width = InitData::Width();
    auto box = ui::makeBox(ui::Rect(15, 10, width - 70, 25),
                           {.background = gfx::Color::rgb(230, 230, 230), .cornerRadius = 5});
    view()->addSubview(box);
    auto searchButton = ui::makeButton(
        ui::Rect(width - 55, 10, 55, 25), "搜索",
        {.font = gfx::Font::system(15), .color = kOrange, .alignment = gfx::TextAlign::Center});
    searchButton->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &SearchViewController::search);
    view()->addSubview(searchButton);

    leibie_ = ui::makeLabel(ui::Rect(8, 0, 40, 25), kJobs,
                            {.font = gfx::Font::system(13), .color = gfx::Color::rgb(251, 86, 64)});
    box->addSubview(leibie_);
    // This button lies over the kind label (x 8 to 48) and reaches to 68, so a tap on the word
    // opens the chooser too. The 40 pt left inset moves the arrow clear of the text.
    dropDown_ = ui::makeImageButton(ui::Rect(8, 2, 60, 20), gfx::Image::named("drop_down.png"));
    dropDown_->setImageEdgeInsets(ui::EdgeInsets{0, 40, 0, 0});
    dropDown_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                         &SearchViewController::openChooser);
    box->addSubview(dropDown_);
    textField_ = ui::makeTextField(ui::Rect(70, 0, box->size().width - 70, 25), "请输入关键字...",
                                   {.font = gfx::Font::system(13), .color = gfx::Color::rgb(143, 143, 143)});
    textField_->setDelegate(ui::weak(this));
    box->addSubview(textField_);

    view()->addSubview(
        ui::makeBox(ui::Rect(0, 45, width, 1), {.background = gfx::Color::rgb(237, 237, 237)}));
    view()->addSubview(ui::makeImageView(ui::Rect(15, 62, 15, 15), gfx::Image::named("img_flag.png")));
    view()->addSubview(
        ui::makeLabel(ui::Rect(30, 60, 120, 20),
                      "热门搜索:", {.font = gfx::Font::system(13), .color = gfx::Color::rgb(102, 102, 102)}));

    // The reply comes after build() has returned, so the screen is usable without the words; a
    // failed request leaves the space under the heading empty.
    frame::load(
        this, frame::Overlay::None, [] { return ITF_Other().getHotWord(); },
        [](SearchViewController& s, std::optional<std::vector<std::string>> words) {
            if (words) s.showHotWords(*words);
        });
}

std::vector<ui::Point> SearchViewController::flow(const std::vector<double>& widths, double lineWidth) {
    std::vector<ui::Point> at;
    double x = 15, y = 90;
    for (double w : widths) {
        // The 20 is the button's padding around the text, and the 28 added below is that padding
        // plus an 8 pt gap. On a 320 pt line, widths 60, 60 and 100 go to x = 15, 103 and 191, the
        // last passing with 311 against 314. The next x is 319, so a fourth word drops to (15,
        // 120).
        if (x + w + 20 > lineWidth - 6) {
            x = 15;
            y += 30;
        }
        at.push_back({x, y});
        x += w + 28;
    }
    return at;
}

void SearchViewController::showHotWords(const std::vector<std::string>& words) {
    const gfx::Font font = gfx::Font::system(13);
    std::vector<double> widths;
    widths.reserve(words.size());
    for (const auto& word : words)
        widths.push_back(gfx::TextLayout{.text = word, .font = font}.measure().width);
    // flow returns one place per width in the same order, so a single index serves words, widths
    // and places.
    const auto places = flow(widths, InitData::Width());
    for (size_t i = 0; i < words.size(); ++i) {
        // The 20 pt added to the text width must match the padding flow() counts, or neighbouring
        // buttons would drift apart or overlap.
        auto button = ui::makeButton(
            ui::Rect(places[i].x, places[i].y, widths[i] + 20, 20), words[i],
            {.font = font, .color = gfx::Color::rgb(53, 53, 53), .alignment = gfx::TextAlign::Center},
            {.cornerRadius = 8, .borderWidth = 1, .borderColor = kBorder});
        button->setTitleColor(kOrange, ui::StateSelected);
        button->setTag(int(i) + 1);
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &SearchViewController::hotWordTapped);
        view()->addSubview(button);
        // Holding the buttons here keeps the raw pointer selected_ valid; anything that empties
        // this list must reset selected_ as well.
        hotWords_.push_back(button);
    }
}

void SearchViewController::hotWordTapped(ui::Control& sender) {
    auto* button = dynamic_cast<ui::Button*>(&sender);
    if (!button) return;
    // Another highlighted word is cleared first. A second tap on the same word skips this and is
    // switched off by the toggle below.
    if (selected_ && selected_ != button) {
        selected_->setSelected(false);
        selected_->setBorderColor(kBorder);
        selected_ = nullptr;
    }
    // Set before the toggle and on both of its outcomes, which is why removing the highlight
    // leaves the text in place.
    textField_->setText(button->title(ui::StateNormal).value_or(""));
    button->setSelected(!button->isSelected());
    if (button->isSelected()) {
        selected_ = button;
        button->setBorderColor(kOrange);
    } else {
        selected_ = nullptr;
        button->setBorderColor(kBorder);
    }
}

void SearchViewController::openChooser() {
    // The arrow's selected state doubles as the "chooser is open" flag: further taps do nothing
    // until kindChosen clears it.
    if (dropDown_->isSelected()) return;
    dropDown_->setSelected(true);
    // Added to the screen's view rather than to the search box, which is only 25 pt tall while
    // this panel needs 65.
    dropDownView_ = ui::makeBox(ui::Rect(15, 30, 65, 65), {});
    dropDownView_->addSubview(ui::makeImageView(dropDownView_->bounds(), gfx::Image::named("popwindow.png")));
    const ui::TextStyle white{
        .font = gfx::Font::system(12), .color = gfx::Color::white(), .alignment = gfx::TextAlign::Center};
    auto jobs = ui::makeButton(ui::Rect(12, 12, 40, 25), kJobs, white);
    // kindChosen tells the two buttons apart by these tags: 2 means resumes, anything else jobs.
    jobs->setTag(1);
    auto resumes = ui::makeButton(ui::Rect(12, 38, 40, 25), kResumes, white);
    resumes->setTag(2);
    dropDownView_->addSubview(jobs);
    dropDownView_->addSubview(ui::makeBox(ui::Rect(0, 37, 65, 1), {.background = gfx::Color::white()}));
    dropDownView_->addSubview(resumes);
    for (const auto& b : {jobs, resumes})
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &SearchViewController::kindChosen);
    view()->addSubview(dropDownView_);
}

void SearchViewController::kindChosen(ui::Control& sender) {
    // The label is the only place the kind is kept; search() compares its text, so both must use
    // the same constants.
    leibie_->setText(sender.tag() == 2 ? kResumes : kJobs);
    InitData::distory(dropDownView_.get());
    dropDownView_ = nullptr;
    dropDown_->setSelected(false);
}

void SearchViewController::search() {
    auto list = ui::make<FindResumeViewController>();
    view()->endEditing(true);
    const std::string keyword = textField_->text();
    // The two kinds differ in list type and in the setter that takes the keyword; the other
    // filters are passed empty or zero.
    if (leibie_->text() == kResumes) {
        list->setType(2);
        list->setDistrictAndTrade("", "", "", "", keyword);
    } else {
        list->setType(0);
        list->setDistrictAndJobs("", "", 0, 0, keyword);
    }
    if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(list);
}
