/*
 * Builds a five-row menu and acts on a tap by the row's number, which ties position, title and
 * action together. Four rows put a new screen on the navigation stack; the third stays here,
 * empties the documents folder, checks on disk that it worked and measures again. The size is
 * measured through frame::load and lands in the label kept in cache_, which drawMenu must have
 * created first. A separate version check writes its answer into a row handed in by the caller.
 */
#include "account/MoreCenterViewController.h"

#include <cstdio>
#include <filesystem>

#include "account/AboutUsViewController.h"
#include "account/FeekbackViewController.h"
#include "account/MenuRow.h"
#include "account/PushSetViewController.h"
#include "base/OwnedTimer.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Other.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace fs = std::filesystem;

namespace {

const gfx::Color kBackground = gfx::Color::rgb(235, 235, 235);
const ui::TextStyle kValueStyle{gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right};
constexpr double kValueRightInset = 40;

// Divides by 1024 and keeps two decimals, so 1536 gives "1.50M". Even the largest float leaves at
// most 36 digits before the point, which fits in the 64 bytes.
std::string megabytes(float kilobytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2lfM", static_cast<double>(kilobytes) / 1024.0);
    return text;
}

// Whether `item` is `folder` or lies below it.
bool isWithin(const fs::path& item, const fs::path& folder) {
    // Compares whole path components, not characters, so /docs/ab does not count as lying in
    // /docs/a. An item that runs out of components first is above the folder and gives false.
    auto f = folder.begin();
    auto i = item.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (i == item.end() || *i != *f) return false;
    }
    return true;
}

}  // namespace

void MoreCenterViewController::viewDidLoad() {
    view()->setBackgroundColor(kBackground);
    if (view()->subviews().empty()) drawMenu();
}

void MoreCenterViewController::viewCanBeSee() {
    // viewDidLoad draws under the same test, so the rows are built once, whichever of the two runs
    // first.
    if (view()->subviews().empty()) drawMenu();
    if (auto stack = myNavigationController()) stack->setBarTitle("更多");
}

void MoreCenterViewController::drawMenu() {
    arr_ = {"摇一摇", "推送设置", "清除缓存", "用户反馈", "关于我们"};
    const double width = view()->bounds().width();
    double y = 0;
    for (size_t i = 0; i < arr_.size(); ++i) {
        // Tags start at 1 and selectThis reads the title back as arr_[tag - 1], so the order of
        // arr_ and the cases of its switch must change together.
        const int tag = static_cast<int>(i) + 1;
        // The extra 6 stays in y, so it moves row 5 down as well: row 4 starts at 3 * kPitch + 6
        // and row 5 at 4 * kPitch + 6.
        if (tag == 4) y += 6;  // the feedback and about rows stand apart
        auto row = MenuRow::make(
            y, width, tag, arr_[i],
            base::whileAlive(ui::shared(this),
                             [](MoreCenterViewController& s, int tapped) { s.selectThis(tapped); }));
        if (tag == 3) {
            // The label takes the right half less the inset: on a width of 320 it runs from 160 to
            // 280. It starts empty and getMemory fills it in.
            cache_ = ui::makeLabel(ui::Rect(width / 2, 0, width / 2 - kValueRightInset, MenuRow::kHeight), "",
                                   kValueStyle);
            row->addSubview(cache_);
        }
        view()->addSubview(row);
        y += MenuRow::kPitch;
    }
    getMemory();
}

void MoreCenterViewController::selectThis(int tag) {
    // This guards the index below; while arr_ is still empty, every tag is turned away.
    if (tag < 1 || tag > static_cast<int>(arr_.size())) return;
    auto stack = myNavigationController();
    if (stack) stack->setBarTitle(arr_[tag - 1]);
    ui::ViewControllerPtr next;
    switch (tag) {
        case 1:
            next = ui::ClassRegistry::make("ShakeViewController");
            break;
        case 2:
            next = ui::make<PushSetViewController>();
            break;
        case 3:
            deleteMemory();
            // Returns rather than breaks, as clearing the cache has no screen to push.
            return;
        case 4:
            next = ui::make<FeekbackViewController>();
            break;
        case 5:
            next = ui::make<AboutUsViewController>();
            break;
    }
    // A screen made by its registered name can come back null, so next is tested along with the
    // stack.
    if (stack && next) stack->pushAndDisplayViewController(next);
}

void MoreCenterViewController::getMemory() {
    frame::load(
        this, frame::Overlay::None, [] { return DealCacheController().getCacheLengh(); },
        [](MoreCenterViewController& s, float kilobytes) {
            if (s.cache_) s.cache_->setText(megabytes(kilobytes));
        });
}

// The message rests on what is found on disk after the removal, not on a result of the removal
// itself, so it also holds for a subclass that overrides removeDocuments. Measuring comes last so
// that the row shows what is left.
void MoreCenterViewController::deleteMemory() {
    removeDocuments();
    InitData::netAlert(documentsAreEmpty() ? "缓存清理成功！" : "缓存清理失败！");
    getMemory();
}

void MoreCenterViewController::removeDocuments() {
    DealCacheController().cleanCache();
}

bool MoreCenterViewController::documentsAreEmpty() {
    const fs::path settingsFile = base::settings().file().lexically_normal();
    std::error_code error;
    const fs::path folder = base::paths::documents().lexically_normal();
    // A folder that does not exist counts as empty.
    if (!fs::exists(folder, error)) return true;
    fs::recursive_directory_iterator it(folder, error), end;
    if (error) return false;
    for (; it != end; it.increment(error)) {
        if (error) return false;
        const fs::path item = it->path().lexically_normal();
        // The arguments look swapped but are meant so: the question is whether the settings file
        // is this item or lies below it. With the store at /d/a/s, the items /d/a and /d/a/s pass,
        // while /d/b ends the walk with false.
        if (!isWithin(settingsFile, item)) return false;  // neither the store nor a folder that holds it
    }
    // A failed increment turns the iterator into the end and leaves the loop, so the error has to
    // be looked at once more here.
    return !error;
}

void MoreCenterViewController::getVersion(const std::shared_ptr<ui::View>& row) {
    const std::string version = base::settings().getString("version").value_or("");
    // Held weakly, so a pending answer does not keep the row alive; the answer is still stored in
    // newVersion_ when the row has gone.
    std::weak_ptr<ui::View> target = row;
    frame::load(
        this, frame::Overlay::None, [version] { return ITF_Other().upgrade(version); },
        [target](MoreCenterViewController& s, std::optional<std::string> newer) {
            s.newVersion_ = std::move(newer);
            auto holder = target.lock();
            if (!holder) return;
            const double width = holder->bounds().width();
            const double height = holder->bounds().height();
            const std::string text = s.newVersion_ ? "有新版本可用" : "当前是最新版本";
            auto label = ui::makeLabel(ui::Rect(0, 0, width - kValueRightInset, height), text, kValueStyle);
            holder->addSubview(label);
            if (s.newVersion_) {
                // The text is right-aligned, so its measured width tells where it begins and the
                // 30-wide icon ends just there. With a width of 320 and a text of 78, the icon
                // runs from 172 to 202.
                const double textWidth = ui::measureText(text, kValueStyle.font).width;
                holder->addSubview(ui::makeImageView(
                    ui::Rect(width - kValueRightInset - textWidth - 30, (height - 30) / 2, 30, 30),
                    gfx::Image::named("version.png")));
            }
        });
}
