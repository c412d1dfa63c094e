/*
 * Lists the news page by page for one category and the current branch site. The bar button opens a
 * menu of categories, which are kept in categories_ once they have been fetched; a chosen entry
 * sets typeId_ and reloads the list. The request that fetch() returns holds copies of the category
 * and the site, so it keeps the values of the moment it was made.
 */
#include "browse/NewsViewController.h"

#include <utility>

#include "base/OwnedTimer.h"
#include "browse/NewsDetailViewController.h"
#include "core/InitData.h"
#include "frame/ChoiceOptions.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/Make.h"

namespace {

int currentSiteId() {
    const auto site = InitData::getSubsite();
    return site ? site->s_id : 0;
}

}  // namespace

NewsViewController::NewsViewController() : SideMenuList(kPageSize) {}

frame::PagedList<T_News>::Fetch NewsViewController::fetch() const {
    return [typeId = typeId_, site = currentSiteId()](frame::PageQuery page) {
        return ITF_Other().newsByStart(page.start, page.size, typeId, site);
    };
}

void NewsViewController::viewCanBeSee() {
    auto button = ui::makeImageButton(ui::Rect(0, 0, 20, 20), gfx::Image::named("side_menu.png"));
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &NewsViewController::subMenuClicked);
    showBar("新闻资讯", button);
}

void NewsViewController::subMenuClicked() {
    // A true answer ends the tap here, which makes the same button open and close the menu.
    if (closeMenu()) return;
    // Fetched at the first opening, and again at the next opening after a failure; the menu opens
    // when they come. Categories that did not come open no menu of the heading alone (told once).
    if (!categories_) {
        frame::loadOptions(
            this, [](Outcome* outcome) { return ITF_Company().classify("news", 1, outcome); },
            [](NewsViewController& s, std::vector<T_category> categories) {
                s.categories_ = std::move(categories);
                if (!s.menu().isOpen()) s.openMenu();
            });
        return;
    }
    openMenu();
}

void NewsViewController::openMenu() {
    // The heading takes entry 0, so the category at position n stands at entry n + 1; selectThis
    // takes the 1 off again.
    std::vector<std::string> entries{"新闻分类"};
    if (categories_) {
        for (const auto& category : *categories_) entries.push_back(category.c_name);
    }
    showMenu(18, entries);
}

void NewsViewController::selectThis(int index) {
    // A tap on the heading (0) chooses nothing. With 5 categories the indexes 1 to 5 pass, and 5
    // reads element 4.
    if (!categories_ || index < 1 || size_t(index) > categories_->size()) return;
    typeId_ = (*categories_)[size_t(index - 1)].c_id;
    reloadForChoice();
}

std::optional<double> NewsViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return NewsTableViewCell::kHeight;
}

ui::TableViewCellPtr NewsViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    const T_News& news = rows()[size_t(indexPath.row)];
    auto cell = ui::make<NewsTableViewCell>();
    cell->setTag(kCellTagBase + indexPath.row);
    // An empty address becomes nullopt, because the cell reserves room and starts a read for
    // whatever string it is given.
    cell->setType(news.type, news.title, news.content,
                  news.small_img.empty() ? std::nullopt : std::optional<std::string>(news.small_img));
    return cell;
}

void NewsViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (size_t(indexPath.row) >= rows().size()) return;
    auto article = ui::make<NewsDetailViewController>();
    // The id goes in before the push, since the article builds its address when it first appears.
    article->setNewsID(rows()[size_t(indexPath.row)].ID);
    if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(article);
    table.deselectRow(indexPath, true);
}
