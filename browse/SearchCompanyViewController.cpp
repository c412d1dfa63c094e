/*
 * Collects the filters for a company search and opens the result list. A row tap records the row
 * and pushes a chooser; the chooser answers through one of two delegate methods, which store the
 * ids for the request and show the title in the row. The search callback then hands the four
 * stored filters and the keyword to a new list screen.
 */
#include "browse/SearchCompanyViewController.h"

#include "base/OwnedTimer.h"
#include "browse/CompanyListViewController.h"
#include "browse/SearchCompanyView.h"
#include "core/InitData.h"
#include "ui/Label.h"
#include "ui/Make.h"

void SearchCompanyViewController::viewDidLoad() {
    buildUI();
}

void SearchCompanyViewController::buildUI() {
    myView_ = ui::make<SearchCompanyView>();
    myView_->setFrame(ui::Rect(0, 0, InitData::AllWidth(), InitData::AllHeight()));
    myView_->setSearchButtonClick(base::whileAlive(
        ui::shared(this), [](SearchCompanyViewController& s, const std::string& key) { s.changeView(key); }));
    myView_->setDidSelectCell(base::whileAlive(
        ui::shared(this),
        [](SearchCompanyViewController& s, const ui::IndexPath& at) { s.rowTapped(at.row); }));
    view()->addSubview(myView_);
}

void SearchCompanyViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) {
        stack->setRightBtn({});
        stack->setBarTitle("企业搜索");
    }
}

void SearchCompanyViewController::rowTapped(int row) {
    auto stack = myNavigationController();
    if (!stack) return;
    // Recorded before the push because the choosers' answers don't say which row they belong to;
    // both delegate methods read it back.
    indexpath_ = row;
    if (row == 1) {
        auto chooser = ui::make<ChoiceIndustryViewController>();
        chooser->setHanshuName("QS_trade");
        chooser->setSign(1);
        chooser->setDelegate(std::weak_ptr<MutableChoiceDelegate>(ui::shared(this)));
        stack->pushAndDisplayViewController(chooser);
        return;
    }
    // Slot 1 stays empty because the industry row has already returned above; it only keeps the
    // other names at their row numbers.
    static const char* const names[] = {"选择地区", "", "公司性质", "公司规模"};
    if (row < 0 || row > 3) return;
    auto chooser = ui::make<MutableSubsiteViewController>();
    chooser->setDelegate(std::weak_ptr<subsiteDelegate>(ui::shared(this)));
    chooser->setName(names[row]);
    stack->pushAndDisplayViewController(chooser);
}

void SearchCompanyViewController::showValue(const std::string& text) {
    // Without a built cell there is no label: the filter is still stored, just not shown.
    ui::Label* label = myView_->valueLabel(indexpath_);
    if (!label) return;
    label->setTextAlignment(gfx::TextAlign::Right);
    label->setFont(gfx::Font::boldSystem(13));
    label->setText(text);
}

void SearchCompanyViewController::subsiteSelectedThisIdString(const std::string& idPath,
                                                              const std::string& titlePath) {
    // An answer that fits none of these rows returns before showValue, so it can't overwrite
    // another row's text.
    if (indexpath_ == 0)
        companyArea_ = idPath;
    else if (indexpath_ == 2)
        companyNature_ = idPath;
    else if (indexpath_ == 3)
        companyScale_ = idPath;
    else
        return;
    showValue(titlePath);
}

void SearchCompanyViewController::mutableChoiceByContent(const std::optional<std::string>& content,
                                                         const std::optional<std::string>& ids) {
    if (indexpath_ != 1) return;
    // An answer without ids clears the earlier industry filter, and one without content empties
    // the label.
    companyIndustry_ = ids;
    showValue(content.value_or(""));
}

void SearchCompanyViewController::changeView(const std::string& keyword) {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->pushAndDisplayViewController(CompanyListViewController::initWithSearchCompanyListByCitycategory(
        companyArea_, companyIndustry_, companyNature_, companyScale_, keyword));
}
