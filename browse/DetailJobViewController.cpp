/*
 * Draws one job and lets the user act on it. Setting the job id starts two independent loads, the
 * favourites and the job; the job's reply builds the scrolling body and then the bar, and either
 * reply may settle the star. The body is laid out from top to bottom with a running height, so
 * each block depends on those above it. Applying takes two steps, fetching the resumes and then
 * sending the chosen one, whereas calling looks the company up once and keeps it. The buttons
 * check for a guest before they check for a company user.
 */
#include "browse/DetailJobViewController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "browse/MapBigViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

namespace {

const gfx::Color kRule = gfx::Color::rgb(235, 235, 235);
const gfx::Color kBarRule = gfx::Color::rgb(223, 223, 223);
const gfx::Color kName = gfx::Color::rgb(117, 117, 117);
const gfx::Color kValue = gfx::Color::rgb(70, 70, 70);
const gfx::Color kAccent = gfx::Color::rgb(246, 85, 96);
const gfx::Color kOrange = gfx::Color::rgb(237, 96, 6);
const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);
constexpr double kBadgeSize = 10;
constexpr double kBadgeGap = 5;

// A guest counts as not being a company, so guests get the bar too, and its apply and favourite
// buttons lead them to the login page.
bool isCompany(const std::optional<T_User>& user) {
    return user && user->utype == 1;
}

}  // namespace

void DetailJobViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

// The job id must be stored before loadJob, which copies it into its request.
void DetailJobViewController::initWithJid(int jid) {
    jid_ = jid;
    // The member's first 10 favourites decide the star's first state, whichever of them and the job
    // comes first; a guest asks nothing.
    if (auto user = InitData::getUser()) {
        frame::load(
            this, frame::Overlay::None,
            [member = *user] {
                return T_Interface().resumeFavoritesByUsername(member.username, member.userpwd, 0, 10);
            },
            [](DetailJobViewController& s, std::optional<std::vector<T_Collection>> favourites) {
                if (!favourites) return;
                s.favoriteArray_ = std::move(*favourites);
                s.markFavorite();
            });
    }
    loadJob();
}

// Called from both replies, and does nothing until the job is there to compare with. If the
// favourites come first, the job's reply finds the match and drawBar uses favorite_; if they come
// last, the button already exists and is selected here. favorite_ never goes back to false.
void DetailJobViewController::markFavorite() {
    if (!job_) return;
    favorite_ = favorite_ || std::any_of(favoriteArray_.begin(), favoriteArray_.end(),
                                         [&](const T_Collection& c) { return c.jobs_id == job_->ID; });
    if (favorite_ && collectBut_) collectBut_->setSelected(true);
}

void DetailJobViewController::loadJob() {
    frame::load(
        this, [jid = jid_] { return ITF_Company().jobsShowByID(jid); },
        [](DetailJobViewController& s, std::optional<T_AddJob> job) {
            if (!job) {
                // Nothing to show: the page says that the load failed, and a tap on that loads again.
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            // job_ has to be set before the three calls below: markFavorite compares its ID and
            // drawBody dereferences it. The bar comes last and picks up the favourite state just
            // worked out.
            s.job_ = std::move(job);
            s.markFavorite();
            s.drawBody();
            s.drawBar();
        });
}

// Adds a name and its wrapped value at y and returns the height used, which the caller adds to its
// running height. The height is held between 20 and 100: a value measuring 34 returns 34, and with
// the caller's gap of 5 the next row starts 39 lower.
double DetailJobViewController::addRow(double y, const char* name, const std::string& value) {
    const double width = InitData::Width();
    content_->addSubview(ui::makeLabel(ui::Rect(15, y, 70, 20), name, {gfx::Font::system(14), kName}));
    const gfx::Font font = gfx::Font::system(14);
    // Measured with the same font, width and wrapping as the label below; if one changes alone,
    // the text no longer fits its frame. At a width of 320 the value gets 220, from 85 to 305,
    // leaving a margin of 15.
    const ui::Size fits = ui::measureText(value, font, ui::Size(width - 100, 100), gfx::LineBreak::CharWrap);
    const double h = std::min(100.0, std::max(20.0, fits.height));
    auto label =
        ui::makeLabel(ui::Rect(85, y, width - 100, h), value, {font, kValue, gfx::TextAlign::Left, 0});
    label->setLineBreakMode(gfx::LineBreak::CharWrap);
    content_->addSubview(label);
    return h;
}

void DetailJobViewController::drawBody() {
    const T_AddJob& job = *job_;
    const double width = InitData::Width();
    // Must agree with the test in drawBar, since the scroll view gives up kBarHeight only when a
    // bar will cover that space.
    const bool bar = !isCompany(InitData::getUser());
    content_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, width, InitData::Height() - (bar ? kBarHeight : 0)));
    content_->setBackgroundColor(gfx::Color::white());
    content_->setShowsVerticalScrollIndicator(false);
    content_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(content_);

    // Title, on as many lines as it needs, with the certified badge 5 pt after the end of its last
    // line; what follows moves down by the lines past the first. Its first line is centred on the
    // 20-pt row at 10 pt as a title of one line is.
    const bool certified = job.companyAudit > 0;
    // The badge's room is taken off before the text wraps, so a full last line still leaves space
    // for it. At a width of 320 a certified title wraps at 275, and the badge then ends at 15 +
    // 275 + 5 + 10 = 305 at most.
    const double titleWidth = width - 30 - (certified ? kBadgeGap + kBadgeSize : 0);
    auto title = ui::makeLabel(ui::Rect(), job.jobs_name,
                               {gfx::Font::system(16), gfx::Color::rgb(40, 40, 40), gfx::TextAlign::Left, 0});
    gfx::TextLayout titleText = title->layout(titleWidth);
    // The full height and the end position are read before the layout is limited to one line,
    // because afterwards they would describe the shortened text.
    const double allLines = titleText.measure().height;
    const ui::Rect end = titleText.caretRect(job.jobs_name.size());  // after the last character
    titleText.maxLines = 1;
    const double oneLine = titleText.measure().height;
    // Extra height of a wrapped title, 0 for a single line. Two lines measuring 44 against one of
    // 22 give 22, so the rule drawn at 65 moves to 87.
    const double below = allLines - oneLine;
    // With a line height of 22 the label starts at 9, so its first line is centred at 20, the
    // middle of a 20-point row starting at 10.
    title->setFrame(ui::Rect(15, 10 - (oneLine - 20) / 2, titleWidth, allLines));
    content_->addSubview(title);
    if (certified) {
        // The text end is relative to the label, hence the 15 added to x. A caret top of 0 puts
        // the badge at y 15 to 25, centred on the same 20 as the first line.
        content_->addSubview(ui::makeImageView(
            ui::Rect(15 + std::ceil(end.x()) + kBadgeGap, 15 + end.y(), kBadgeSize, kBadgeSize),
            gfx::Image::named("attestation.png")));
    }
    // Info line: published (the day as the service sends it, nothing without one), views,
    // applications.
    const ui::TextStyle info{gfx::Font::system(13), gfx::Color::rgb(153, 153, 153)};
    const double third = (width - 30) / 3;
    const struct {
        gfx::Image icon;
        std::string text;
    } infos[] = {{gfx::Image::named("watch.png"), job.addtime},
                 {gfx::Image::named("eye.png"), "浏览" + std::to_string(job.click) + "次"},
                 {gfx::Image::named("haveResume.png"), std::to_string(job.countresume) + "人投简历"}};
    for (int i = 0; i < 3; ++i) {
        const double x = 15 + third * i;
        // Icon and text share a centre line: 40 + 6 and 36 + 10 are both 46. The text begins 16 to
        // the right, 4 past the 12-point icon.
        content_->addSubview(ui::makeImageView(ui::Rect(x, 40 + below, 12, 12), infos[i].icon));
        content_->addSubview(
            ui::makeLabel(ui::Rect(x + 16, 36 + below, third - 16, 20), infos[i].text, info));
    }
    content_->addSubview(ui::makeBox(ui::Rect(0, 65 + below, width, 1), {.background = kRule}));
    double height = 75 + below;
    content_->addSubview(
        ui::makeLabel(ui::Rect(15, height, width - 30, 20), job.wage_cn, {gfx::Font::system(15), kOrange}));
    height += 23;

    height += addRow(height, "公司名称：", job.companyname) + 5;
    // The row's top is kept because the map button belongs beside the address, while height has
    // already moved on by the time the button is placed.
    const double addressY = height;
    height += addRow(height, "工作地址：", job.district_cn) + 5;
    // The map button begins 9 pt before the end of the address's one-line text.
    const double addressEnd =
        85 + std::min(width - 100, ui::measureText(job.district_cn, gfx::Font::system(14)).width);
    mapBut_ =
        ui::makeImageButton(ui::Rect(addressEnd - 9, addressY - 14, 41, 41), gfx::Image::named("ditu.png"));
    // The insets shrink the picture to 13 points inside a 41-point touch area. For an address
    // ending at 235 the button starts at 226 and the picture at 240, 5 past the text, with its top
    // level with the row.
    mapBut_->setImageEdgeInsets({14, 14, 14, 14});
    mapBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                       &DetailJobViewController::locationClick);
    height += addRow(height, "职位类别：", job.category_cn) + 5;
    height += addRow(height, "招聘条件：",
                     job.nature_cn + "|招" + std::to_string(job.amount) + "人|" + job.education_cn + "|" +
                         job.experience_cn) +
              5;

    // Captures height by reference, so each heading lands at the current position. It does not
    // advance height; the caller adds the 20 after each call.
    auto heading = [&](const char* text) {
        content_->addSubview(ui::makeBox(ui::Rect(15, height + 3, 3, 14), {.background = kAccent}));
        content_->addSubview(
            ui::makeLabel(ui::Rect(25, height, 200, 20), text, {gfx::Font::system(15), kValue}));
    };
    height += 5;
    content_->addSubview(ui::makeBox(ui::Rect(0, height, width, 1), {.background = kRule}));
    height += 13;
    heading("职位描述");
    height += 20;
    const gfx::Font textFont = gfx::Font::system(14);
    // Measured at the width the label gets below. Descriptions taller than 2000 are held to that
    // height, which bounds the scrolling content.
    const double textHeight =
        std::min(2000.0, ui::measureText(job.contents, textFont, ui::Size(width - 34, 2000)).height);
    auto contents = ui::make<ui::Label>(ui::Rect(17, height, width - 34, textHeight));
    contents->setNumberOfLines(0);
    contents->setFont(textFont);
    contents->setTextColor(kValue);
    contents->setAttributedText(InitData::getMutableAttributedStringWithString(job.contents));
    content_->addSubview(contents);
    height += textHeight + 10;

    heading("联系方式");
    height += 20;
    // The values are references into job_, which stays unchanged while this method runs, so no
    // text is copied here.
    const struct {
        const char* name;
        const std::string& value;
    } contacts[] = {{"联系人：", job.contact}, {"联系电话：", job.telephone}, {"联系邮箱：", job.email}};
    for (const auto& c : contacts) {
        content_->addSubview(ui::makeLabel(ui::Rect(17, height, width - 34, 20),
                                           std::string(c.name) + c.value, {gfx::Font::system(14), kValue}));
        height += 20;
    }
    // Added after the rows because its touch area reaches past its own row, from 14 above the
    // address to 27 below its top, while the row after a one-line address starts 25 below. Being
    // last, it lies over them.
    content_->addSubview(mapBut_);
    // The running height has now passed the last contact row, so it is the full scrolling extent.
    content_->setContentSize(ui::Size(width, height));
}

// Divides the foot into a wide apply button and two narrow ones. At a width of 320 the apply
// button covers 0 to 200, the rules stand at 200 and 260, and the cells cover 201 to 260 and 261
// to 320.
void DetailJobViewController::drawBar() {
    if (isCompany(InitData::getUser())) return;
    const double width = InitData::Width();
    auto bar = ui::makeBox(ui::Rect(0, InitData::Height() - kBarHeight, width, kBarHeight),
                           {.background = gfx::Color::white()});
    bar->addSubview(ui::makeBox(ui::Rect(0, 0, width, 1), {.background = kBarRule}));
    bar->addSubview(ui::makeBox(ui::Rect(width - 120, 0, 1, kBarHeight), {.background = kBarRule}));
    bar->addSubview(ui::makeBox(ui::Rect(width - 60, 0, 1, kBarHeight), {.background = kBarRule}));

    applyBut_ = ui::makeButton(ui::Rect(0, 1, width - 120, kBarHeight - 1), "申请职位",
                               {gfx::Font::system(16), kGrey, gfx::TextAlign::Center});
    applyBut_->setTitleColor(kOrange, ui::StateSelected);
    applyBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                         &DetailJobViewController::applyButClicked);
    bar->addSubview(applyBut_);

    const ui::TextStyle caption{gfx::Font::system(13), gfx::Color::rgb(140, 140, 140),
                                gfx::TextAlign::Center};
    auto cell = [&](double x, const gfx::Image& image, const char* text) {
        auto button = ui::makeImageButton(ui::Rect(x, 1, 59, kBarHeight - 1), image);
        // Leaves 25 by 24 points for the icon, which ends at 28, so the caption can start at 29
        // without touching it.
        button->setImageEdgeInsets({4, 17, 21, 17});
        button->addSubview(ui::makeLabel(ui::Rect(0, 29, 59, 18), text, caption));
        bar->addSubview(button);
        return button;
    };
    callBut_ = cell(width - 119, gfx::Image::named("phoneUnselected.png"), "电话");
    callBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                        &DetailJobViewController::callButClicked);
    collectBut_ = cell(width - 59, gfx::Image::named("collect_star.png"), "收藏");
    collectBut_->setImage(gfx::Image::named("clollect_stars.png"), ui::StateSelected);
    // Needed when the favourites came before the bar existed: markFavorite then had no button to
    // select and only set favorite_.
    collectBut_->setSelected(favorite_);
    collectBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                           &DetailJobViewController::collectButClicked);
    view()->addSubview(bar);
}

// The login page is made by its registered name and configured only if it offers the login entry;
// without a navigation stack nothing opens.
void DetailJobViewController::pushLogin() {
    auto stack = myNavigationController();
    auto login = ui::ClassRegistry::make("LoginViewController");
    if (!stack || !login) return;
    if (auto* entry = dynamic_cast<frame::LoginEntry*>(login.get())) entry->setSign(1);
    stack->pushAndDisplayViewController(login);
}

// First step of applying. With both ids zero the service call is used to list the member's
// resumes, and no job is named until one is chosen. A selected button ends the method early, so a
// job already applied for is not sent again from this page.
void DetailJobViewController::applyButClicked() {
    auto user = InitData::getUser();
    if (!user) return pushLogin();
    if (isCompany(user)) return InitData::netAlert("该种用户不能申请职位");
    if (!applyBut_ || applyBut_->isSelected() || choosing_) return;
    // Blocks further taps while the list is on its way. The reply clears it first, before any
    // early return, or a failed load would leave the button dead; once the choice is shown, the
    // button's selected state does the blocking.
    choosing_ = true;
    frame::load(
        this, [member = *user] { return ITF_Apply().applyJobByUser(member, 0, 0); },
        [](DetailJobViewController& s, std::optional<std::vector<T_ApplyJob>> resumes) {
            s.choosing_ = false;
            // No resume list, or none to choose: the button stays as it was, and a tap asks again.
            if (!resumes || resumes->empty()) return;
            s.subMenuArray_ = std::move(*resumes);
            std::vector<std::string> titles;
            // Titles keep the order of subMenuArray_, because the choice comes back as a plain
            // index into that array.
            for (const auto& r : s.subMenuArray_) titles.push_back(r.fullname);
            auto alert = ui::make<CustomAlertView>();
            alert->setDirection(1, "选择简历", std::nullopt, titles);
            alert->setDelegate(ui::weak(&s));
            s.view()->addSubview(alert);
            s.applyBut_->setSelected(true);
        });
}

// Second step of applying: turns the chosen index into a resume id and sends it with the job id.
// The user is read again, since the login may have changed while the choice was open, and an index
// outside the list is ignored.
void DetailJobViewController::customAlertViewbuttonClicked(int index) {
    auto user = InitData::getUser();
    if (!user || index < 0 || size_t(index) >= subMenuArray_.size() || !applyBut_) return;
    // Under the overlay: the page waits for the answer.
    frame::load(
        this,
        [member = *user, jid = jid_, resume = subMenuArray_[size_t(index)].resume_id] {
            return bool(ITF_Apply().applyJobByUser(member, jid, resume));
        },
        [](DetailJobViewController& s, bool done) {
            if (!s.applyBut_) return;
            if (done) {
                // The title is set for the selected state only, so it shows because the button is
                // selected on the next line.
                s.applyBut_->setTitle("已申请该职位", ui::StateSelected);
                s.applyBut_->setSelected(true);
            } else {
                // The service said why; the button is ready for another try.
                s.applyBut_->setSelected(false);
            }
        });
}

// Adds the job to the favourites. The star is selected only for a result above 0, and nothing here
// turns it off again.
void DetailJobViewController::collectButClicked() {
    auto user = InitData::getUser();
    if (!user) return pushLogin();
    if (isCompany(user)) return InitData::netAlert("该种用户不能收藏职位");
    frame::load(
        this, [member = *user, jid = jid_] { return ITF_Apply().collectJobByUser(member, jid); },
        [](DetailJobViewController& s, int entry) {
            if (entry > 0 && s.collectBut_) s.collectBut_->setSelected(true);
        });
}

// The first call fetches the company and later ones go straight to callCompany. A failed lookup
// also ends there, where the empty company_ brings up the alert, and the next tap looks it up
// again.
void DetailJobViewController::callButClicked() {
    if (!company_ && job_) {
        // Looked up under the overlay, then called; kept once it succeeds.
        frame::load(
            this, [id = job_->company_id, jid = jid_] { return ITF_Company().companyShowByID(id, jid); },
            [](DetailJobViewController& s, std::optional<T_Company> company) {
                if (company) s.company_ = std::move(company);
                s.callCompany();
            });
        return;
    }
    callCompany();
}

// An absent company, an empty number and text that is not a phone number all end in the same
// alert, so the tel address is built only from a number that passed the check.
void DetailJobViewController::callCompany() {
    if (company_ && !company_->telephone.empty() && InitData::stringIsPhoneNumber(company_->telephone)) {
        ui::Application::shared().openURL("tel://" + company_->telephone);
    } else {
        InitData::netAlert("无法拨打联系电话！");
    }
}

void DetailJobViewController::locationClick() {
    auto stack = myNavigationController();
    if (!stack || !job_) return;
    // The job's own place; without one, the company's once it is known.
    double lat = job_->lat, lon = job_->lon;
    // A place counts as absent only when both coordinates are 0. The company is not fetched for
    // this: company_ is filled by the call button, so before that lookup the job's values are used
    // as they are.
    if (lat == 0 && lon == 0 && company_) {
        lat = company_->lat;
        lon = company_->lon;
    }
    auto map = ui::make<MapBigViewController>();
    map->setLat(float(lat), float(lon), true);
    stack->pushAndDisplayViewController(map);
}
