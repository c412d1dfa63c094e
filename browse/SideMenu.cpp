/*
 * Builds the menu's views afresh on each open and lets them go on close. What outlives one opening
 * sits in a State that the tap handlers hold weakly, so a tap arriving after the menu is destroyed
 * does nothing. Whether the menu is open is read from the view tree, not from a flag: the shade
 * must exist and have a superview. Both ways of closing, close() and a tap on the shade, detach
 * the shade first and put off its release.
 */
#include "browse/SideMenu.h"

#include <algorithm>

#include "base/Queue.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

struct SideMenu::State {
    std::shared_ptr<ui::ScrollView> shade;
    std::weak_ptr<ui::Button> button;
    std::function<void(int)> onChoose;
};

SideMenu::SideMenu() : state_(std::make_shared<State>()) {}

SideMenu::~SideMenu() {
    // The covering view also holds the shade, so dropping State alone would leave it on screen.
    if (state_->shade) state_->shade->removeFromSuperview();
}

void SideMenu::setButton(const std::shared_ptr<ui::Button>& button) {
    state_->button = button;
    if (button) button->setSelected(isOpen());
}

bool SideMenu::isOpen() const {
    return state_->shade && state_->shade->superview();
}

ui::View* SideMenu::shade() const {
    return isOpen() ? state_->shade.get() : nullptr;
}

void SideMenu::open(ui::View& view, const std::vector<std::string>& entries, double headingPoints,
                    std::function<void(int index)> onChoose) {
    // Opening again replaces the menu; without this the old shade would stay in its view with
    // nothing here left to remove it.
    close();
    const ui::Rect bounds = view.bounds();
    auto shade = ui::make<ui::ScrollView>(bounds);
    shade->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    shade->setTag(kTag);
    shade->setShowsVerticalScrollIndicator(false);
    shade->setShowsHorizontalScrollIndicator(false);
    std::weak_ptr<State> weak = state_;
    shade->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto state = weak.lock()) {
            // The recogniser belongs to the shade: let it go once this tap is over.
            if (state->shade) state->shade->removeFromSuperview();
            base::releaseOnNextTurn(std::move(state->shade));
            if (auto button = state->button.lock()) button->setSelected(false);
        }
    }));

    // The white panel reaches the bottom even with few rows: in a view 480 high, 4 entries (180)
    // still give 480, while 12 entries give 540 and scroll.
    const double panelHeight = std::max(bounds.height(), kRowHeight * double(entries.size()));
    auto panel = ui::makeBox(ui::Rect(bounds.width() - kPanelWidth, 0, kPanelWidth, panelHeight),
                             {.background = gfx::Color::white()});
    shade->addSubview(panel);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int index = int(i);
        auto row = ui::makeBox(ui::Rect(0, kRowHeight * double(i), kPanelWidth, kRowHeight), {});
        row->setTag(index + 1);
        row->addSubview(
            ui::makeLabel(ui::Rect(15, 14, kPanelWidth - 20, 18), entries[i],
                          {gfx::Font::system(i == 0 ? headingPoints : 15), gfx::Color::rgb(102, 102, 102)}));
        // The last row's line spans the panel; the others start 15 in, under the text.
        const bool last = i + 1 == entries.size();
        row->addSubview(ui::makeBox(ui::Rect(last ? 0 : 15, kRowHeight - 1, kPanelWidth - (last ? 0 : 15), 1),
                                    {.background = gfx::Color::rgb(235, 235, 235)}));
        row->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak, index](ui::GestureRecognizer&) {
                auto state = weak.lock();
                if (!state || index == 0 || !state->onChoose) return;
                // The handler may reopen the menu and so replace onChoose while it runs; the copy
                // keeps the running function alive.
                auto choose = state->onChoose;
                choose(index);
            }));
        panel->addSubview(row);
    }
    shade->setContentSize(ui::Size(bounds.width(), kRowHeight * double(entries.size())));
    state_->shade = shade;
    state_->onChoose = std::move(onChoose);
    view.addSubview(shade);
    if (auto button = state_->button.lock()) button->setSelected(true);
}

void SideMenu::close() {
    if (state_->shade) {
        state_->shade->removeFromSuperview();
        // A row's tap may be what closes the menu: its views go once that tap is over.
        base::releaseOnNextTurn(std::move(state_->shade));
    }
    if (auto button = state_->button.lock()) button->setSelected(false);
}
