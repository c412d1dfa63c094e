#include "frame/CustomNavigationController.h"

#include <algorithm>
#include <typeinfo>

#include "base/Queue.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TabBarController.h"

namespace {

int& reloginCount() {
    static int count = 0;
    return count;
}

}  // namespace

CustomNavigationController::CustomNavigationController(ui::ViewControllerPtr root) : root_(std::move(root)) {}

CustomNavigationController::~CustomNavigationController() = default;

void CustomNavigationController::resetReloginCount() {
    reloginCount() = 0;
}

void CustomNavigationController::loadView() {
    ui::ViewController::loadView();
    view()->setBackgroundColor(ui::Color::black());
}

void CustomNavigationController::viewDidLoad() {
    const double width = InitData::Width();
    const double barAreaHeight = InitData::NavControllerHeight();
    const double barHeight = InitData::NavBarHight();

    showContentView_ = ui::make<ui::View>(
        ui::Rect(0, barAreaHeight - InitData::StateBarHeight(), width, InitData::AllHeight()));
    showContentView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(showContentView_);

    navBarView_ = ui::make<ui::View>(ui::Rect(0, 0, width, barAreaHeight));
    navBarView_->setBackgroundColor(ui::Color::pattern(gfx::Image::named("color.jpg")));
    view()->addSubview(navBarView_);

    navBar_ = ui::make<NavigationBarView>(ui::Rect(0, barAreaHeight - barHeight, width, barHeight));
    navBar_->setDelegate(std::weak_ptr<NavigationBarViewDelegate>(ui::shared(this)));
    navBarView_->addSubview(navBar_);

    returnBut_ =
        ui::makeImageButton(ui::Rect(0, (barHeight - 40) / 2, 40, 40), gfx::Image::named("returnBut.png"));
    returnBut_->setHidden(true);
    returnBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &CustomNavigationController::returnButtonClicked);
    navBar_->addSubview(returnBut_);

    std::weak_ptr<CustomNavigationController> weakSelf = ui::shared(this);
    relogin_ = base::NotificationCenter::defaultCenter().add("relogin", nullptr,
                                                             [weakSelf](const base::Notification&) {
                                                                 base::mainQueue().async([weakSelf] {
                                                                     if (auto self = weakSelf.lock())
                                                                         self->relogin();
                                                                 });
                                                             });

    if (auto root = std::move(root_)) pushAndDisplayViewController(root);
}

// ---- hooks

bool CustomNavigationController::holds(const ui::ViewControllerPtr& screen) const {
    return std::find(controllers_.begin(), controllers_.end(), screen) != controllers_.end();
}

bool CustomNavigationController::isTop(const ui::ViewControllerPtr& screen) const {
    return !controllers_.empty() && controllers_.back() == screen;
}

void CustomNavigationController::hook(const ui::ViewControllerPtr& screen, Hook which) {
    if (!dynamic_cast<SuperViewController*>(screen.get())) return;
    // A hook may move the stack itself (a screen that closes as it leaves, an action run while the
    // stack is busy): a screen is told only what is still true when its turn comes. One that has left
    // the top meanwhile is not told it is seen, one that has left the stack is told nothing more.
    switch (which) {
        case Hook::CanBeSee:
        case Hook::Next:
            if (!isTop(screen)) return;
            break;
        case Hook::CannotBeSee:
            if (!holds(screen)) return;
            break;
    }
    // A hook may pop its own screen: the screen is held for the call.
    const ui::ViewControllerPtr keep = screen;  // NOLINT(performance-unnecessary-copy-initialization)
    auto* super = static_cast<SuperViewController*>(keep.get());
    switch (which) {
        case Hook::CanBeSee:
            super->viewCanBeSee();
            break;
        case Hook::CannotBeSee:
            super->viewCannotBeSee();
            break;
        case Hook::Next:
            super->nextViewController();
            break;
    }
}

void CustomNavigationController::viewCanBeSee() {
    if (!controllers_.empty()) hook(controllers_.back(), Hook::CanBeSee);
}

void CustomNavigationController::viewCannotBeSee() {
    if (!controllers_.empty()) hook(controllers_.back(), Hook::CannotBeSee);
}

void CustomNavigationController::nextViewController() {
    if (!controllers_.empty()) hook(controllers_.back(), Hook::Next);
}

std::shared_ptr<SuperViewControllerDelegate> CustomNavigationController::selfAsDelegate() {
    return std::static_pointer_cast<CustomNavigationController>(shared_from_this());
}

void CustomNavigationController::adopt(const ui::ViewControllerPtr& screen) {
    if (auto* super = dynamic_cast<SuperViewController*>(screen.get()))
        super->setMyNavigationController(selfAsDelegate());
}

// ---- showing and removing

void CustomNavigationController::displayViewAtIndex(size_t index) {
    if (index >= controllers_.size()) return;
    const ui::ViewControllerPtr screen = controllers_[index];
    if (controllers_.size() >= 2) returnBut_->setHidden(false);
    if (!returnBut_->isHidden()) navBar_->removeLeftBtn();
    const ui::ViewPtr& screenView = screen->view();
    screenView->addTransition(ui::Transition{ui::TransitionType::Push, ui::TransitionSubtype::FromLeft, 0.3});
    if (screenView->superview() == showContentView_.get()) {
        showContentView_->bringSubviewToFront(screenView);
    } else {
        showContentView_->addSubview(screenView);
    }
    if (!screen->title().empty()) navBar_->setTitle(screen->title());
}

void CustomNavigationController::keepTitleOfTop() {
    if (controllers_.empty()) return;
    coveredTitles_.try_emplace(controllers_.back().get(), navBar_->titleLabel().text());
}

void CustomNavigationController::restoreTitleOfTop() {
    if (controllers_.empty()) return;
    const ui::ViewController& top = *controllers_.back();
    if (!top.title().empty()) {
        navBar_->setTitle(top.title());
    } else if (auto kept = coveredTitles_.find(&top); kept != coveredTitles_.end()) {
        navBar_->setTitle(kept->second);
    }
}

void CustomNavigationController::removeTop() {
    if (controllers_.empty()) return;
    ui::ViewControllerPtr top = std::move(controllers_.back());
    controllers_.pop_back();
    coveredTitles_.erase(top.get());
    if (top->isViewLoaded() && top->view()->superview() == showContentView_.get())
        top->view()->removeFromSuperview();
    // Down to its root (by one pop, several, a pop to the root, or the root itself going as it is
    // replaced), the stack has nowhere to go back to: no back arrow, whoever moved it.
    if (controllers_.size() < 2) returnBut_->setHidden(true);
    // The screen goes on the main queue's next turn: after what it let go as it left (a table it hands
    // to the next turn from its viewCannotBeSee outlives it by no turn), and never in the middle of
    // one of its own calls (the tap that closed it, a hook that closed it).
    base::releaseOnNextTurn(std::move(top));
}

void CustomNavigationController::showTabBarAtRoot() {
    // A tab's root is where the person changes tabs: a pop that ends there brings the tab bar back,
    // as a back tap does. (A root that wants it hidden hides it again as it is told it is seen.)
    if (controllers_.size() == 1) setTabBarHidden(false);
}

void CustomNavigationController::append(const ui::ViewControllerPtr& screen) {
    controllers_.push_back(screen);
    adopt(screen);
    displayViewAtIndex(controllers_.size() - 1);
    hook(screen, Hook::CanBeSee);
}

// ---- moving screens

void CustomNavigationController::pushAndDisplayViewController(const ui::ViewControllerPtr& screen) {
    if (!screen) return;
    while (!controllers_.empty()) {
        // A second screen of exactly the top's class (a double tap on a row) is dropped.
        const ui::ViewControllerPtr covered = controllers_.back();
        const ui::ViewController& top = *covered;
        const ui::ViewController& arriving = *screen;
        if (typeid(arriving) == typeid(top)) return;
        keepTitleOfTop();
        hook(covered, Hook::CannotBeSee);
        if (isTop(covered)) break;
        // Its viewCannotBeSee moved the stack: the screen on top now is the one covered.
    }
    if (!controllers_.empty()) returnBut_->setHidden(false);
    append(screen);
}

void CustomNavigationController::dismissViewController() {
    if (controllers_.size() < 2) return;
    const ui::ViewControllerPtr leaving = controllers_.back();
    view()->addTransition(ui::Transition{ui::TransitionType::Reveal, ui::TransitionSubtype::FromRight, 0.3});
    hook(leaving, Hook::CannotBeSee);
    if (!isTop(leaving) || controllers_.size() < 2) return;  // it left, or was covered, as it was told
    removeTop();
    showTabBarAtRoot();
    restoreTitleOfTop();
    hook(controllers_.back(), Hook::CanBeSee);
}

void CustomNavigationController::popAndPushViewController(const ui::ViewControllerPtr& screen) {
    if (!screen) return;
    if (controllers_.empty()) {
        pushAndDisplayViewController(screen);
        return;
    }
    const ui::ViewControllerPtr leaving = controllers_.back();
    hook(leaving, Hook::CannotBeSee);
    if (isTop(leaving)) removeTop();
    append(screen);
}

void CustomNavigationController::popViewControllers(int count) {
    if (controllers_.empty()) return;
    for (int popped = 0; popped < count && controllers_.size() >= 2; ++popped) {
        const ui::ViewControllerPtr leaving = controllers_.back();
        hook(leaving, Hook::CannotBeSee);
        if (isTop(leaving) && controllers_.size() >= 2) removeTop();
    }
    if (controllers_.empty()) return;
    showTabBarAtRoot();
    displayViewAtIndex(controllers_.size() - 1);
    restoreTitleOfTop();
    hook(controllers_.back(), Hook::CanBeSee);
}

void CustomNavigationController::popToRootViewController() {
    while (controllers_.size() >= 2) removeTop();
    showTabBarAtRoot();
}

void CustomNavigationController::returnButtonClicked() {
    if (controllers_.size() < 2) return;
    const ui::ViewControllerPtr leaving = controllers_.back();
    hook(leaving, Hook::CannotBeSee);
    if (!isTop(leaving) || controllers_.size() < 2) return;  // it left, or was covered, as it was told
    // The resume editor goes back to the resume list, also when it was opened from elsewhere.
    const ui::ViewController& below = *controllers_[controllers_.size() - 2];
    if (ui::ClassRegistry::isKindOf(*leaving, "ChangeResumeViewController") &&
        !ui::ClassRegistry::isKindOf(below, "ResumeCenterViewController")) {
        if (auto list = ui::ClassRegistry::make("ResumeCenterViewController")) popAndPushViewController(list);
    }
    dismissViewController();
}

void CustomNavigationController::relogin() {
    if (reloginCount()++ != 0) return;
    popToRootViewController();
    if (auto login = ui::ClassRegistry::make("LoginViewController")) pushAndDisplayViewController(login);
}

// ---- the bar and the tab bar

void CustomNavigationController::setBarTitle(const std::string& title) {
    navBar_->setTitle(title);
}

void CustomNavigationController::setRightBtn(const std::vector<std::shared_ptr<ui::Button>>& buttons) {
    navBar_->setRightBtn(buttons);
}

std::vector<std::shared_ptr<ui::Button>> CustomNavigationController::getRightBtn() {
    return navBar_->getRightBtn();
}

void CustomNavigationController::setLeftBtn(const std::shared_ptr<ui::Button>& button) {
    navBar_->setLeftBtn(button);
}

void CustomNavigationController::setNavigationBarColor(const gfx::Color& color) {
    navBar_->setBackgroundColor(color);
    navBarView_->setBackgroundColor(color);
}

void CustomNavigationController::setTabBarHidden(bool hidden) {
    tabBarHidden_ = hidden;
    // A stack whose tab is not the one in sight (a reply that opens a screen after the person chose
    // another tab) leaves the bar of the tab in sight alone: its wish holds once its tab is back.
    const bool inSight =
        appearance() == ui::Appearance::Appeared || appearance() == ui::Appearance::Appearing;
    if (inSight) applyTabBarHidden();
}

void CustomNavigationController::applyTabBarHidden() {
    if (ui::TabBarController* tabs = tabBarController()) tabs->setTabBarHidden(tabBarHidden_);
}

void CustomNavigationController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    applyTabBarHidden();
}

void CustomNavigationController::setReturnBtnHidden(bool hidden) {
    // A root has nothing to go back to: its arrow stays hidden, whoever asks.
    returnBut_->setHidden(hidden || controllers_.size() < 2);
}

void CustomNavigationController::setNavigaionBarHidden(bool hidden) {
    const double width = InitData::Width();
    const double barAreaHeight = InitData::NavControllerHeight();
    if (hidden) {
        showContentView_->setFrame(ui::Rect(0, 0, width, InitData::AllHeight()));
        navBarView_->setFrame(ui::Rect(0, -barAreaHeight, width, barAreaHeight));
    } else {
        showContentView_->setFrame(ui::Rect(0, barAreaHeight - InitData::StateBarHeight(), width,
                                            InitData::Height() + InitData::StateBarHeight()));
        navBarView_->setFrame(ui::Rect(0, 0, width, barAreaHeight));
    }
}

void CustomNavigationController::setFirstViewController(const ui::ViewControllerPtr& screen) {
    adopt(screen);
}
