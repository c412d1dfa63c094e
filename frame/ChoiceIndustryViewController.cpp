/*
 * Lets the user gather a limited number of entries from a menu and hands them to the delegate as
 * two comma-joined strings, texts and ids. drawView builds the header and the strip of picks that
 * the title setters and pick rely on, so it runs first; setHanshuName then builds the menu below.
 * Menu taps and a located address both end in pick, which keeps selectedArr_, idArr_ and
 * pickCount_ in step. With sign_ at 0 title paths are held, otherwise plain names. Locating goes
 * from locButClick through position and reverse geocoding to getCity.
 */
#include "frame/ChoiceIndustryViewController.h"

#include <algorithm>

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

constexpr double kHeaderHeight = 40;
constexpr double kLocateRow = 30;

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
}

// The district named in the address: its id path and title path, from the top level down (one or two
// parts); none when no top-level name occurs in it, or the table could not be read. A city alone only
// when the service gave its districts and none is named: districts that did not come are no pick of
// the whole city.
struct Located {
    std::string idPath, titlePath;
};

std::optional<Located> lookUp(const std::string& address) {
    // Returns the first node in table order whose name occurs anywhere in the address. Empty names
    // are skipped because an empty string is found in any text. The pointer leads into the table
    // passed in, so top and below must stay alive while it is used.
    const auto find = [&address](const std::optional<std::vector<T_category>>& nodes) -> const T_category* {
        if (!nodes) return nullptr;
        for (const T_category& node : *nodes)
            if (!node.c_name.empty() && address.find(node.c_name) != std::string::npos) return &node;
        return nullptr;
    };
    const auto top = T_Interface().classify("district", 0);
    const T_category* city = find(top);
    if (!city) return std::nullopt;
    Located found{std::to_string(city->c_id), city->c_name};
    Outcome said;
    const auto below = T_Interface().classify("district", city->c_id, &said);
    if (!below && !said) return std::nullopt;
    if (const T_category* district = find(below)) {
        // City 5 with district 52 gives "5.52", beside a title path of the form "city/district".
        found.idPath += "." + std::to_string(district->c_id);
        found.titlePath += "/" + district->c_name;
    }
    return found;
}

}  // namespace

ChoiceIndustryViewController::~ChoiceIndustryViewController() {
    // The screen can go while a search is still running, so the locating is closed here too.
    locating_.stopService();
    locating_.end(*this);
}

void ChoiceIndustryViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    // A second drawView would add another header and set pickCount_ back to 0 while selectedArr_
    // kept its entries.
    if (view()->subviews().empty()) drawView();
}

void ChoiceIndustryViewController::drawView() {
    const double width = InitData::Width();
    const ui::TextStyle text{gfx::Font::system(15), gfx::Color::rgb(53, 53, 53)};
    header_ = ui::makeBox(ui::Rect(0, 0, width, kHeaderHeight), {.background = gfx::Color::white()});
    headerLabel_ = ui::makeLabel(ui::Rect(15, 0, 120, kHeaderHeight), "已选地区", text);
    counter_ = ui::makeLabel(ui::Rect(width - 150, 0, 110, kHeaderHeight), "",
                             {text.font, text.color, gfx::TextAlign::Right});
    arrow_ = ui::makeImageView(ui::Rect(width - 32, 12, 16, 16), gfx::Image::named("pack_up.png"));
    header_->addSubview(headerLabel_);
    header_->addSubview(counter_);
    header_->addSubview(arrow_);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(ui::shared(this), &ChoiceIndustryViewController::hiddenThis);
    header_->addGestureRecognizer(tap);
    view()->addSubview(header_);
    meSelected_ = ui::make<MeSelectedView>(ui::Rect(-1, kHeaderHeight, width + 2, 1));
    meSelected_->setDelegate(std::weak_ptr<MeSelectedDelegate>(ui::shared(this)));
    view()->addSubview(meSelected_);
    pickCount_ = 0;
    hidden_ = false;
    counter_->setText("0/3  展开");
}

void ChoiceIndustryViewController::setHanshuName(const std::string& name) {
    // An unknown name gives 999, which acts like the name modes: no locating row, and plain names
    // are held. setTitle and setSign write sign_ too, so the last of the three calls decides.
    sign_ = name == "district" ? 0 : name == "QS_trade" ? 1 : name == "jobs" ? 2 : 999;
    const double width = InitData::Width();
    if (content_) content_->removeFromSuperview();
    content_ = ui::makeBox(ui::Rect(0, kHeaderHeight + 1, width, InitData::Height() - kHeaderHeight),
                           {.background = gfx::Color::white()});
    view()->addSubview(content_);
    const bool locates = sign_ == 0;
    if (locates) {
        content_->addSubview(ui::makeLabel(ui::Rect(15, 0, 30, kLocateRow), "定位",
                                           {gfx::Font::system(14), gfx::Color::rgb(53, 53, 53)}));
        auto locate = ui::makeImageButton(ui::Rect(45, 0, 30, 30), gfx::Image::named("location.png"));
        locate->setContentEdgeInsets(ui::EdgeInsets{5, 5, 5, 5});
        locate->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &ChoiceIndustryViewController::locButClick);
        content_->addSubview(locate);
        locButClick();
    }
    mutableMenu_ = ui::make<MutableMenuViewController>();
    mutableMenu_->setHanshuName(name);
    mutableMenu_->setDelegate(std::weak_ptr<MutableMenuDelegate>(ui::shared(this)));
    mutableMenu_->setCanDuoXuan(true);
    const double height = content_->frame().height();
    mutableMenu_->setTableViewY(locates ? kLocateRow : 0, locates ? height - kLocateRow : height);
    content_->addSubview(mutableMenu_->view());
}

void ChoiceIndustryViewController::setTitle(const std::string& title) {
    SuperViewController::setTitle(title);
    titleString_ = title;
    if (auto stack = myNavigationController()) stack->setBarTitle(title);
    if (title == "选择职能") {
        sign_ = 2;
        headerLabel_->setText("已选职能");
    } else if (title == "选择行业") {
        sign_ = 1;
        headerLabel_->setText("已选行业");
    } else {
        // Any other title selects the path mode, even after setHanshuName chose another; the two
        // texts above must match exactly.
        sign_ = 0;
    }
}

void ChoiceIndustryViewController::setSign(int sign) {
    sign_ = sign;
    if (sign == 1) {
        titleString_ = "选择行业";
        headerLabel_->setText("已选行业");
    } else if (sign == 2) {
        titleString_ = "选择职能";
        headerLabel_->setText("已选职能");
    }
}

void ChoiceIndustryViewController::viewCanBeSee() {
    if (view()->subviews().empty()) drawView();
    auto stack = myNavigationController();
    if (!stack) return;
    if (!titleString_.empty()) stack->setBarTitle(titleString_);
    auto ok = ui::makeButton(ui::Rect(0, 0, 40, 40), "确定", {gfx::Font::system(14), gfx::Color::white()});
    ok->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                  &ChoiceIndustryViewController::saveClicked);
    stack->setRightBtn({ok});
}

void ChoiceIndustryViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

// ---- picks

void ChoiceIndustryViewController::MutableMenuSelectedId(int, const std::string& idPath,
                                                         const std::string& name,
                                                         const std::string& titlePath) {
    pick(idPath, name, titlePath, false);
}

void ChoiceIndustryViewController::pick(const std::string& idPath, const std::string& name,
                                        const std::string& titlePath, bool located) {
    if (pickCount_ >= kMaxPicks) return;
    if (selectedArr_) {
        const auto& held = *selectedArr_;
        if (std::find(held.begin(), held.end(), titlePath) != held.end()) return;
        // The name modes hold plain names, so two entries of the same name count as one there even
        // when their paths differ. A located pick comes with an empty name and is compared by its
        // path alone.
        if (!name.empty() && std::find(held.begin(), held.end(), name) != held.end()) return;
    }
    // The located prefix goes to the strip on screen and not into the held text. The held text
    // stays the bare path, so the same district picked from the menu is recognised as a duplicate
    // and the delegate does not get the prefix.
    const bool paths = sign_ == 0;
    if (!paths)
        meSelected_->addString(name);
    else
        meSelected_->addString(located ? "您当前的位置：" + titlePath : titlePath);
    ++pickCount_;
    // Comes after addString, since the strip's height at this moment sets where the menu begins.
    layout();
    showCounter();
    if (!selectedArr_) {
        selectedArr_.emplace();
        idArr_.emplace();
    }
    selectedArr_->push_back(paths ? titlePath : name);
    idArr_->push_back(idPath);
}

void ChoiceIndustryViewController::deleteItem(int index) {
    // An index outside the held picks is dropped before the count or either list changes, which
    // keeps the three in step.
    if (!selectedArr_ || index < 0 || size_t(index) >= selectedArr_->size()) return;
    --pickCount_;
    selectedArr_->erase(selectedArr_->begin() + index);
    idArr_->erase(idArr_->begin() + index);
    layout();
    showCounter();
}

void ChoiceIndustryViewController::hiddenThis() {
    hidden_ = !hidden_;
    arrow_->setImage(gfx::Image::named(hidden_ ? "unfold.png" : "pack_up.png"));
    showCounter();
    // With no pick there is nothing to move: the strip as built is 1 high, and 40 + 1 is also the
    // hidden position.
    if (pickCount_ >= 1) layout();
}

void ChoiceIndustryViewController::layout() {
    if (!content_) return;
    // Hiding does not remove the strip; the menu's white box, added later, slides up over it. On a
    // screen 568 high, a strip of 91 puts the box at 131 with a height of 437, and the district
    // table gets 407 of that.
    const double y = hidden_ ? kHeaderHeight + 1 : meSelected_->frame().height() + kHeaderHeight;
    const double height = InitData::Height() - y;
    content_->setFrame(ui::Rect(0, y, InitData::Width(), height));
    if (!mutableMenu_) return;
    if (sign_ == 0)
        mutableMenu_->setTableViewY(kLocateRow, height - kLocateRow);
    else
        mutableMenu_->setTableViewY(0, height);
}

void ChoiceIndustryViewController::showCounter() {
    // The 3 is part of the text and does not follow kMaxPicks, so a new limit has to be changed
    // here as well.
    counter_->setText(std::to_string(pickCount_) + (hidden_ ? "/3  展开" : "/3  收起"));
}

void ChoiceIndustryViewController::saveClicked() {
    std::optional<std::string> content, ids;
    // If nothing was ever picked the delegate gets two absent values; if the picks were deleted
    // again it gets two empty strings.
    if (selectedArr_) {
        content = joined(*selectedArr_);
        ids = joined(*idArr_);
    }
    if (auto delegate = delegate_.lock()) delegate->mutableChoiceByContent(content, ids);
    if (auto stack = myNavigationController()) stack->dismissViewController();
}

// ---- locating

void ChoiceIndustryViewController::locButClick() {
    locating_.start(*this, std::weak_ptr<kits::LocationServiceDelegate>(ui::shared(this)));
}

void ChoiceIndustryViewController::didUpdateUserLocation(const kits::UserLocation& userLocation) {
    locating_.stopService();
    if (!userLocation.location) {
        locating_.end(*this);
        return;
    }
    // A search that was not sent brings no answer: the locating ends here.
    if (!locating_.reverseGeoCode(userLocation.location->coordinate,
                                  std::weak_ptr<kits::GeoCodeSearchDelegate>(ui::shared(this))))
        locating_.end(*this);
}

void ChoiceIndustryViewController::didFailToLocateUserWithError(const kits::LocationError&) {
    locating_.stopService();
    locating_.end(*this);
}

void ChoiceIndustryViewController::onGetReverseGeoCodeResult(kits::GeoCodeSearch&,
                                                             const kits::ReverseGeoCodeResult& result,
                                                             int errorCode) {
    // A failed search ends the locating here; a good one leaves it open until getCity has its
    // result.
    if (errorCode != kits::SearchNoError) {
        locating_.end(*this);
        return;
    }
    getCity(result.address);
}

void ChoiceIndustryViewController::getCity(const std::string& address) {
    // lookUp works on a copy of the address and touches no member of the screen; the result
    // function gets the screen as s.
    frame::load(
        this, frame::Overlay::None, [address] { return lookUp(address); },
        [](ChoiceIndustryViewController& s, std::optional<Located> found) {
            s.locating_.end(s);
            // pick may still refuse the place, when the limit is reached or the path is already
            // held.
            if (found) s.pick(found->idPath, "", found->titlePath, true);
        });
}
