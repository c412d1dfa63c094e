/*
 * Loads the user's resumes, draws them as a row of cards with a copy at each end, and sends the
 * requests behind the card buttons. Data goes from drawView through listArrived into array_ and
 * shown_, which are filled and erased together so that one index fits both, and mainView rebuilds
 * the views from them. currentPage_ is that index for the card on show: scrolling sets it and the
 * actions read it. Refresh, visibility and delete requests carry the resume's ID, and their
 * replies search for it again, because the list may have changed while they ran.
 */
#include "resume/ResumeCenterViewController.h"

#include <cmath>
#include <string>

#include "base/Clock.h"
#include "base/Queue.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/T_Interface.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/PageControl.h"

namespace {

const gfx::Color kBackground = gfx::Color::rgb(235, 235, 235);

// Only 1 reads as public; every other value, 0 and 2 included, reads as private.
std::string privacyText(int display) {
    return display == 1 ? "公开" : "隐私";
}

}  // namespace

// ---- loading and building

void ResumeCenterViewController::viewCanBeSee() {
    // What shows stays until the list comes again.
    drawView();
    if (auto stack = myNavigationController()) {
        stack->setBarTitle("简历中心");
        auto create =
            ui::makeButton(ui::Rect(0, 0, 40, 40), "创建", {gfx::Font::system(15), gfx::Color::white()});
        create->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &ResumeCenterViewController::createClicked);
        stack->setRightBtn({create});
    }
}

void ResumeCenterViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
    // A refresh switches the superview's touches off through enableTouches. Leaving during one has
    // to give them back here, or whatever else lies in that superview would stay dead until
    // refreshEnded.
    if (ui::View* above = view()->superview()) above->setUserInteractionEnabled(true);
}

void ResumeCenterViewController::drawView() {
    view()->setBackgroundColor(kBackground);
    const T_User user = InitData::getUser().value_or(T_User{});
    // Only the newest load is drawn.
    loads_.restart(
        this, frame::Overlay::Shown,
        [username = user.username, password = user.userpwd] {
            // The outcome travels with the list because an absent list alone cannot tell an empty
            // reply from a failed request.
            Outcome outcome;
            auto list = T_Interface().personalResumeListByUsername(username, password, &outcome);
            return std::make_pair(std::move(list), outcome.kind);
        },
        [](ResumeCenterViewController& s,
           std::pair<std::optional<std::vector<T_ResumeList>>, Outcome::Kind> got) {
            s.listArrived(std::move(got.first), got.second);
        });
}

// A request that failed without a list returns early, a list with rows fills both vectors, and an
// empty reply (no list but Done, or a list without rows) leaves them cleared for mainView's empty
// state.
void ResumeCenterViewController::listArrived(std::optional<std::vector<T_ResumeList>> list,
                                             Outcome::Kind outcome) {
    if (!list && outcome != Outcome::Kind::Done) {
        // No reply, or refused: the cards (or the empty state) the service gave last stay; before any
        // list the screen says that it failed, never that there is no resume.
        if (!known_) {
            destroySubviews();
            failed_.show(*view(), frame::LoadFailedNotice::centredIn(view()->bounds()));
        }
        return;
    }
    known_ = true;
    array_.clear();
    shown_.clear();
    if (list && !list->empty()) {
        // The flag is set only when the list has a row; an empty list leaves the stored user as it
        // was.
        if (auto user = InitData::getUser()) {
            user->profile = true;
            InitData::setUser(user);
        }
        array_ = std::move(*list);
        for (const T_ResumeList& r : array_) shown_.push_back({r.refreshtime, privacyText(r.display)});
    }
    mainView();
}

// Order matters: addResume puts its cards into the scroll view made by addScrollView, the page
// indicator is added after that view so that it lies on top, and showPage needs both.
void ResumeCenterViewController::mainView() {
    destroySubviews();
    if (!array_.empty()) {
        currentPage_ = 0;
        addScrollView();
        addPageView();
        addResume();
        showPage(0);
        return;
    }
    const double W = InitData::Width();
    const double H = InitData::Height();
    // Centres the 172-high picture plus 50 for the text, which ends 47 below it. At a height of
    // 568, y is 173 and the two lines start at 362 and 377.
    const double y = (H - 172 - 50) / 2;
    auto create =
        ui::makeImageButton(ui::Rect((W - 142) / 2, y, 142, 172), gfx::Image::named("chuangjianjianli.jpg"));
    create->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &ResumeCenterViewController::createClicked);
    view()->addSubview(create);
    const ui::TextStyle hint{gfx::Font::system(13), gfx::Color::rgb(102, 102, 102), gfx::TextAlign::Center};
    view()->addSubview(ui::makeLabel(ui::Rect(0, y + 172 + 17, W, 15), "您还没有简历", hint));
    view()->addSubview(
        ui::makeLabel(ui::Rect(0, y + 172 + 32, W, 15), "填写好简历，找到适合自己的工作", hint));
}

void ResumeCenterViewController::destroySubviews() {
    failed_.hide();
    // Everything the screen drew; the shared loading overlay stays where it is.
    const auto overlay = InitData::loadingView();
    // A copy of the list, since removals change the original. An open alert or refresh box is
    // among these views and goes too.
    const auto subviews = view()->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (*it != overlay) InitData::distory(*it);
    }
    mainScrollView_.reset();
    pageControl_.reset();
    cards_.clear();
}

void ResumeCenterViewController::addScrollView() {
    const double W = InitData::Width();
    const double H = InitData::Height();
    mainScrollView_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, W, H));
    mainScrollView_->setDirectionalLockEnabled(true);
    mainScrollView_->setPagingEnabled(true);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    // Two pages more than resumes, for the copies: 3 resumes at width 320 give 1600.
    mainScrollView_->setContentSize(ui::Size(W * (array_.size() + 2), H));
    mainScrollView_->setDelegate(ui::weak(this));
    view()->addSubview(mainScrollView_);
}

void ResumeCenterViewController::addPageView() {
    const double W = InitData::Width();
    const double H = InitData::Height();
    const int n = static_cast<int>(array_.size());
    // 35 for each resume less 20: 85 for three, 50 for two, 15 for one. deleteOk repeats this
    // formula and must change with it.
    const double width = 35.0 * n - 20;
    pageControl_ = ui::make<ui::PageControl>(ui::Rect((W - width) / 2, H - 50, width, 20));
    pageControl_->setNumberOfPages(n);
    pageControl_->setPageIndicatorTintColor(gfx::Color::white());
    pageControl_->setCurrentPageIndicatorTintColor(gfx::Color::gray(0.5));
    // Tapping the indicator does not move the cards.
    pageControl_->setUserInteractionEnabled(false);
    view()->addSubview(pageControl_);
}

// mainView calls this with no cards left, deleteOk with the old ones still in place, so those are
// removed first. array_ must not be empty, because page 0 would then map to resume -1.
void ResumeCenterViewController::addResume() {
    const double W = InitData::Width();
    const double H = InitData::Height();
    for (const auto& card : cards_) card->removeFromSuperview();
    cards_.clear();
    const int n = static_cast<int>(array_.size());
    for (int page = 0; page < n + 2; ++page) {
        const int k = resumeOfPage(page);
        const T_ResumeList& r = array_[k];
        auto card = ui::make<ResumeCenterView>(ui::Rect(page * W, 0, W, H));
        card->setDelegate(ui::weak(this));
        card->setTitle(r.title);
        card->setCreatTime(r.addtime);
        // Taken from shown_ and not from the record, so that a refresh date or visibility changed
        // since the load survives the rebuild in deleteOk.
        card->setUpdateTime(shown_[k].update);
        card->setPrivacySetTitle(shown_[k].privacy);
        card->setHaveApply(std::to_string(r.countapply));
        card->setCareMe(std::to_string(r.countattention));
        card->setInvite(std::to_string(r.countinterview));
        card->setPicture(r.photo_img);
        mainScrollView_->addSubview(card);
        cards_.push_back(std::move(card));
    }
}

// index counts resumes, and resume 0 sits on page 1 behind the leading copy: index 2 at width 320
// scrolls to 960.
void ResumeCenterViewController::showPage(int index) {
    if (!mainScrollView_) return;
    const double W = mainScrollView_->frame().width();
    mainScrollView_->setContentOffset(ui::Point(0, 0));
    mainScrollView_->setContentOffset(ui::Point(W * (index + 1), 0));
    // Set after the offsets move, so that index wins over whatever scrollViewDidScroll may have
    // stored on the way.
    currentPage_ = index;
    if (pageControl_) pageControl_->setCurrentPage(index);
}

// With three resumes, pages 0 to 4 give 2, 0, 1, 2, 0. With one, all three pages give 0.
int ResumeCenterViewController::resumeOfPage(int page) const {
    const int n = static_cast<int>(array_.size());
    if (page <= 0) return n - 1;
    if (page >= n + 1) return 0;
    return page - 1;
}

// ---- paging

void ResumeCenterViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    const int n = static_cast<int>(array_.size());
    const double W = scroll.frame().width();
    if (n == 0 || W <= 0) return;
    // The index changes one (n + 2)th of a page past each resting place. With three resumes at
    // width 320 that is 64: offset 320 gives floor(0.8) = 0, 383 still 0, 384 gives 1, and offset
    // 0 gives -1, the leading copy.
    const int index = static_cast<int>(std::floor((scroll.contentOffset().x - W / (n + 2)) / W));
    // A copy page counts as the resume it repeats, so that an action never reaches outside the list.
    currentPage_ = index < 0 ? n - 1 : index >= n ? 0 : index;
    if (pageControl_) pageControl_->setCurrentPage(currentPage_);
}

void ResumeCenterViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    const int n = static_cast<int>(array_.size());
    const double W = scroll.frame().width();
    if (n == 0 || W <= 0) return;
    // Same threshold as scrollViewDidScroll, counted in pages: at rest on 1280 with three resumes
    // of width 320, floor(3.8) + 1 is 4, the trailing copy, and the offset goes to 320.
    const int page = static_cast<int>(std::floor((scroll.contentOffset().x - W / (n + 2)) / W)) + 1;
    if (page <= 0) {
        scroll.setContentOffset(ui::Point(W * n, 0));
    } else if (page >= n + 1) {
        scroll.setContentOffset(ui::Point(W, 0));
    }
}

void ResumeCenterViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) {
    // When no deceleration follows, the jump off a copy page has to happen here.
    if (!willDecelerate) scrollViewDidEndDecelerating(scroll);
}

// ---- actions

void ResumeCenterViewController::createClicked() {
    // The limit counts the resumes the service gave: without its list there is nothing to count.
    if (!known_) {
        InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    if (array_.size() > 2) {
        InitData::netAlert("最多可以创建3份简历！");
        return;
    }
    pushNamed("CreateResumeViewController");
}

void ResumeCenterViewController::pushNamed(const char* name) {
    auto stack = myNavigationController();
    auto screen = ui::ClassRegistry::make(name);
    if (stack && screen) stack->pushAndDisplayViewController(screen);
}

void ResumeCenterViewController::butClicked(int index) {
    if (!hasResume()) return;
    const T_ResumeList& resume = array_[currentPage_];
    auto stack = myNavigationController();
    switch (index) {
        case 0:
            // This screen gets the ID through InitData, set before the push, whereas cases 1 and 4
            // hand it to the screen itself.
            InitData::setPid(resume.ID);
            pushNamed("ChangeResumeViewController");
            break;
        case 1:
            if (auto screen = ui::ClassRegistry::make("Preview1ViewController"); screen && stack) {
                if (auto* preview = dynamic_cast<frame::ResumeShowEntry*>(screen.get()))
                    preview->setPid(resume.ID);
                // Copied because resume refers into array_; the copy stays valid whatever the push
                // sets off.
                const std::string title = resume.title;
                stack->pushAndDisplayViewController(screen);
                screen->setTitle(title);
            }
            break;
        case 2:
            updateResume();
            break;
        case 3:
            privacySet();
            break;
        case 4:
            if (auto screen = ui::ClassRegistry::make("ShieldingViewController"); screen && stack) {
                if (auto* shielding = dynamic_cast<frame::ShieldListEntry*>(screen.get()))
                    shielding->setPid(resume.ID);
                stack->pushAndDisplayViewController(screen);
            }
            break;
        case 5:
            deleteResume(currentPage_);
            break;
        default:
            break;
    }
}

namespace {

// type is 0 from haveApplyClicked, 1 from careMeClicked and 2 from inviteClicked. A screen that is
// no RecordListEntry is still pushed, just without type and pid.
void openRecords(SuperViewController& from, int type, int pid) {
    auto stack = from.myNavigationController();
    auto screen = ui::ClassRegistry::make("ColloctionViewController");
    if (!stack || !screen) return;
    if (auto* list = dynamic_cast<frame::RecordListEntry*>(screen.get())) list->setType(type, pid);
    stack->pushAndDisplayViewController(screen);
}

}  // namespace

void ResumeCenterViewController::haveApplyClicked() {
    if (hasResume()) openRecords(*this, 0, array_[currentPage_].ID);
}

void ResumeCenterViewController::careMeClicked() {
    if (hasResume()) openRecords(*this, 1, array_[currentPage_].ID);
}

void ResumeCenterViewController::inviteClicked() {
    if (hasResume()) openRecords(*this, 2, array_[currentPage_].ID);
}

// The first and last resumes are each on two pages: with three, index 2 is on pages 0 and 3, and
// index 0 on 1 and 4. Changing just one card would bring the old text back after the wrap-around
// jump.
void ResumeCenterViewController::eachCardOf(int index, const std::function<void(ResumeCenterView&)>& change) {
    for (int page = 0; page < static_cast<int>(cards_.size()); ++page) {
        if (resumeOfPage(page) == index) change(*cards_[page]);
    }
}

// updateResume switches touches off and refreshEnded switches them on again, so the two calls must
// stay paired.
void ResumeCenterViewController::enableTouches(bool on) {
    view()->setUserInteractionEnabled(on);
    if (ui::View* above = view()->superview()) above->setUserInteractionEnabled(on);
}

// ---- refresh

void ResumeCenterViewController::updateResume() {
    if (!hasResume()) return;
    // What the request needs is read here, on the main thread, before it leaves.
    const int id = array_[currentPage_].ID;
    const T_User user = InitData::getUser().value_or(T_User{});
    enableTouches(false);

    const double W = InitData::Width();
    const double H = InitData::Height();
    auto box = ui::makeBox(ui::Rect(W / 2 - 75, (H - 30) / 2, 150, 40),
                           {.background = gfx::Color::black(), .cornerRadius = 3});
    auto spinner = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White);
    spinner->setCenter(ui::Point(25, 20));
    spinner->startAnimating();
    box->addSubview(spinner);
    box->addSubview(ui::makeLabel(ui::Rect(40, 0, 110, 40), "正在刷新简历...",
                                  {gfx::Font::system(14), gfx::Color::white()}));
    view()->addSubview(box);
    // Held weakly: the view owns the box, and destroySubviews may remove it before the reply.
    refreshBox_ = box;

    frame::load(
        this, frame::Overlay::None,
        [username = user.username, password = user.userpwd, id] {
            return T_Interface().resumeRefreshByUsername(username, password, id);
        },
        [id](ResumeCenterViewController& s, const Outcome& outcome) { s.refreshEnded(id, outcome); });
}

void ResumeCenterViewController::refreshEnded(int64_t id, const Outcome& outcome) {
    auto box = refreshBox_.lock();
    // Comes before any return, so that a failed refresh also gives touches back.
    enableTouches(true);
    if (outcome.kind != Outcome::Kind::Done) {
        if (box) box->removeFromSuperview();
        refreshBox_.reset();
        if (outcome.kind == Outcome::Kind::Refused) InitData::netAlert(outcome.message);
        return;
    }
    // The date comes from this device's clock, not from the reply; the next list that arrives
    // replaces it with the service's refreshtime.
    const std::string today = InitData::stringFromUserDate(static_cast<int64_t>(base::now()));
    for (int k = 0; k < static_cast<int>(array_.size()); ++k) {
        if (array_[k].ID != id) continue;
        // Stored as well as drawn, because addResume reads shown_ when it rebuilds the cards.
        shown_[k].update = today;
        eachCardOf(k, [&today](ResumeCenterView& card) { card.setUpdateTime(today); });
    }
    if (!box) return;
    const auto parts = box->subviews();
    for (const auto& part : parts) {
        if (auto* spinner = dynamic_cast<ui::ActivityIndicator*>(part.get())) {
            spinner->stopAnimating();
            part->removeFromSuperview();
        } else if (auto* label = dynamic_cast<ui::Label*>(part.get())) {
            // With the spinner gone the label sits 20 from the left; 20 + 56 + 20 is the new box
            // width of 96, and half of that, 48, keeps the box centred.
            label->setFrame(ui::Rect(20, 0, 56, 40));
            label->setText("刷新简历");
        }
    }
    const ui::Rect old = box->frame();
    box->setFrame(ui::Rect(InitData::Width() / 2 - 48, old.y(), 96, old.height()));
    // The box fades for two seconds and is then removed; the completion holds it weakly, since it
    // may be gone by then.
    ui::View::animate(
        2.0, [box] { box->setAlpha(0); },
        [weak = std::weak_ptr<ui::View>(box)](bool) {
            if (auto b = weak.lock()) {
                InitData::distory(b);
            }
        });
}

// ---- visibility and delete

void ResumeCenterViewController::privacySet() {
    if (!hasResume()) return;
    auto alert = ui::make<CustomAlertView>();
    alert->setDirection(1, "隐私设置", std::nullopt, {"公开", "保密"});
    alert->setDelegate(ui::weak(this));
    view()->addSubview(alert);
    // Marks which question the next answer belongs to: 0 visibility, 1 delete, -1 none.
    customSign_ = 0;
}

void ResumeCenterViewController::customAlertViewbuttonClicked(int index) {
    const int sign = customSign_;
    // Cleared before acting, so that one question is answered at most once.
    customSign_ = -1;
    if (sign == 0) displaySet(index);
    if (sign == 1 && index == 0) deleteResumeFromData();
}

void ResumeCenterViewController::displaySet(int index) {
    if (!hasResume()) return;
    const int id = array_[currentPage_].ID;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [username = user.username, password = user.userpwd, id, index] {
            // Button 0 (公开) is sent as 1, the value privacyText reads as public, and button 1 (保密)
            // as 2.
            return T_Interface().resumeSetDisplayByUsername(username, password, id, index + 1);
        },
        [id, index](ResumeCenterViewController& s, int result) {
            if (result <= 0) return;
            const std::string text = index == 1 ? "保密" : "公开";
            for (int k = 0; k < static_cast<int>(s.array_.size()); ++k) {
                if (s.array_[k].ID != id) continue;
                s.shown_[k].privacy = text;
                s.eachCardOf(k, [&text](ResumeCenterView& card) { card.setPrivacySetTitle(text); });
            }
        });
}

void ResumeCenterViewController::deleteResume(int index) {
    (void)index;
    if (array_.size() == 1) {
        InitData::netAlert("只有一份简历， 不可删除！");
        return;
    }
    auto alert = ui::make<CustomAlertView>();
    alert->setDirection(0, "消息确认", std::string("确定要删除当前简历吗？"), {"确认", "取消"});
    alert->setDelegate(ui::weak(this));
    view()->addSubview(alert);
    customSign_ = 1;
}

void ResumeCenterViewController::deleteResumeFromData() {
    // Checked again on the answer, because the list may have changed since deleteResume asked.
    if (!hasResume() || array_.size() < 2) return;
    const int id = array_[currentPage_].ID;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [username = user.username, password = user.userpwd, id] {
            return T_Interface().resumeDeleteByUsername(username, password, id);
        },
        [id](ResumeCenterViewController& s, bool deleted) {
            if (deleted) s.deleteOk(id);
        });
}

void ResumeCenterViewController::deleteOk(int64_t id) {
    int k = -1;
    for (int i = 0; i < static_cast<int>(array_.size()); ++i) {
        if (array_[i].ID == id) k = i;
    }
    if (k < 0 || !mainScrollView_) return;
    const int n = static_cast<int>(array_.size());
    // Deleting the last resume steps back to the one before it: of three, index 2 becomes 1.
    // Deleting index 0 while it is on show keeps 0, now the former second resume.
    if (k == n - 1 && currentPage_ > 0) --currentPage_;
    array_.erase(array_.begin() + k);
    shown_.erase(shown_.begin() + k);
    const int left = n - 1;
    if (currentPage_ >= left) currentPage_ = left - 1;
    const double W = InitData::Width();
    // Size, cards and indicator all follow the shortened vectors, so both erases come first;
    // showPage comes last, when the page it scrolls to exists.
    mainScrollView_->setContentSize(ui::Size(W * (left + 2), InitData::Height()));
    addResume();
    if (pageControl_) {
        const double width = 35.0 * left - 20;
        pageControl_->setFrame(ui::Rect((W - width) / 2, pageControl_->frame().y(), width, 20));
        pageControl_->setNumberOfPages(left);
    }
    showPage(currentPage_);
}

// ---- photo

void ResumeCenterViewController::getPicture(ui::Button& picture) {
    auto stack = myNavigationController();
    if (!stack) return;
    // Weak, because addResume may replace the card and its button while the photo is chosen or
    // sent.
    imgBut_ = std::static_pointer_cast<ui::Button>(picture.shared_from_this());
    auto cut = ui::make<CutImageViewController>();
    cut->setDelegate(ui::weak(this));
    cut->getPicture();
    stack->pushAndDisplayViewController(cut);
}

void ResumeCenterViewController::getCutImage(const gfx::Image& image) {
    if (image.empty() || !hasResume()) return;
    // Taken now: the list reloads while the photo goes up.
    const int id = array_[currentPage_].ID;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [username = user.username, password = user.userpwd, id, png = image.pngData()] {
            return T_Interface().personalPhotoByUsername(username, password, id, png);
        },
        [image](ResumeCenterViewController& s, bool done) {
            if (!done) return;
            // The button changes only once the upload has succeeded, and not at all if it no
            // longer exists.
            if (auto button = s.imgBut_.lock()) button->setImage(image);
        });
}
