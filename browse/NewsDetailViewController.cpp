/*
 * Shows one news item as a web page. The web view is built at the first appearance, when the
 * opener has already set the id that goes into the address; later appearances only set the bar
 * title again.
 */
#include "browse/NewsDetailViewController.h"

#include "core/InitData.h"
#include "kits/WebView.h"
#include "ui/Make.h"

void NewsDetailViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
}

std::string NewsDetailViewController::pageURL() const {
    return InitData::Path() + "?mact=news_show&&phonekey=" + InitData::phonekey() +
           "&&id=" + std::to_string(newsId_);
}

void NewsDetailViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("资讯详情");
    if (loaded_) return;
    loaded_ = true;
    auto web = ui::make<kits::WebView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    web->setScalesPageToFit(true);
    view()->addSubview(web);
    web->loadRequest(pageURL());
}
