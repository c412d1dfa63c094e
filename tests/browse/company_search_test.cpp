/*
 * Drives the company search form as a user would and checks the requests it leads to. Each test
 * opens the form on the fixture's navigation stack, feeds choices in through the form's own
 * callbacks, starts a search and compares the company_list body with an expected list. Bodies are
 * compared as ordered name=value strings, so a change in field order fails a test as surely as a
 * wrong value. Requests are counted from a mark, which has to be taken before the tap or key press
 * under test.
 */
#include <optional>
#include <string>
#include <vector>

#include "SpareFixture.h"
#include "browse/CompanyListViewController.h"
#include "browse/SearchCompanyView.h"
#include "browse/SearchCompanyViewController.h"
#include "frame/ChoiceIndustryViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "net/ITF_Other.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace {

using namespace sparetest;

// Keeps the fields in the order recorded and drops mact and phonekey, so expectations name only
// what the search itself decides.
std::vector<std::string> body(const RecordedRequest& r) {
    std::vector<std::string> out;
    for (const auto& [name, value] : r.fields)
        if (name != "mact" && name != "phonekey") out.emplace_back(name).append("=").append(value);
    return out;
}

class CompanySearchTest : public SpareFixture {
  protected:
    void SetUp() override {
        SpareFixture::SetUp();
        // Called on the class, not on an object of this test, so it runs before each test to keep
        // one test's requests from affecting the next.
        ITF_Other::resetCompanyListThrottle();
        service.on("company_list", Service::status(1, base::Json::array()));
        service.on("classify", Service::status(1, base::Json::array()));
    }
    std::shared_ptr<SearchCompanyViewController> openForm() {
        return open(ui::make<SearchCompanyViewController>());
    }
    // Taps the row, checks the chooser it opened, lets it report and goes back to the form.
    template <class Chooser>
    void choose(const char* row, const std::function<void(SearchCompanyViewController&)>& report,
                SearchCompanyViewController& form) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(tap(text(row, form.view().get())));
        ASSERT_NE(dynamic_cast<Chooser*>(stack->topViewController()), nullptr) << row;
        // The form's callback is called directly, in place of a tap on an option, while the
        // chooser is still on top.
        report(form);
        stack->dismissViewController();
        settle();
    }
    // The first body of the list the search opened.
    std::vector<std::string> search(SearchCompanyViewController& form) {
        const size_t start = mark();
        tap(one<SearchCompanyView>(form.view().get())->searchButton().get());
        auto* list = dynamic_cast<CompanyListViewController*>(stack->topViewController());
        EXPECT_NE(list, nullptr);
        const auto asked = sent(start, "company_list");
        EXPECT_FALSE(asked.empty());
        // Without a list on top, dismissing would act on the form instead.
        if (list) {
            stack->dismissViewController();
            settle();
        }
        return asked.empty() ? std::vector<std::string>{} : body(asked.back());
    }
};

TEST_F(CompanySearchTest, SearchingAtOnceSendsOnlyTheKeyword) {
    auto form = openForm();
    EXPECT_EQ(testsupport::barTitle(*stack), "企业搜索");
    EXPECT_EQ(search(*form), (std::vector<std::string>{"row=10", "key="}));
    tap(&one<SearchCompanyView>(form->view().get())->searchBar()->textField());
    type("软件");
    const size_t start = mark();
    pressReturn();
    ASSERT_NE(dynamic_cast<CompanyListViewController*>(stack->topViewController()), nullptr);
    EXPECT_EQ(body(sent(start, "company_list").back()), (std::vector<std::string>{"row=10", "key=软件"}));
}

TEST_F(CompanySearchTest, ChoicesReachTheListAndStayForTheNextSearch) {
    auto form = openForm();
    // Both rows open the same chooser type and report through the same method, which carries only
    // an id and a text, not the row: 4.41 must still land in citycategory and 80 in scale.
    choose<MutableSubsiteViewController>(
        "地区", [](SearchCompanyViewController& f) { f.subsiteSelectedThisIdString("4.41", "北京/海淀区"); },
        *form);
    choose<MutableSubsiteViewController>(
        "公司规模", [](SearchCompanyViewController& f) { f.subsiteSelectedThisIdString("80", "100-499人"); },
        *form);
    EXPECT_EQ(one<SearchCompanyView>(form->view().get())->valueLabel(0)->text(), "北京/海淀区");
    EXPECT_EQ(one<SearchCompanyView>(form->view().get())->valueLabel(3)->text(), "100-499人");
    const std::vector<std::string> expected{"row=10", "citycategory=4.41", "scale=80", "key="};
    EXPECT_EQ(search(*form), expected);
    // Leaving a chooser by its back button changes nothing.
    choose<MutableSubsiteViewController>(
        "公司性质", [](SearchCompanyViewController&) {}, *form);
    EXPECT_EQ(search(*form), expected);
}

TEST_F(CompanySearchTest, AnAbsentIndustryDropsTheFilterAnEmptiedOneIsSentEmpty) {
    struct Case {
        // nullopt and "" both leave the label blank; only the body tells them apart, with no trade
        // field for the first and "trade=" for the second.
        std::optional<std::string> content, ids;
        const char* label;
        std::vector<std::string> body;
    };
    const Case cases[] = {
        {"IT,金融", "3,4", "IT,金融", {"row=10", "trade=3,4", "key="}},
        {"", "", "", {"row=10", "trade=", "key="}},
        {std::nullopt, std::nullopt, "", {"row=10", "key="}},
    };
    // One form serves all cases, so order matters: the last case must remove the trade field the
    // earlier ones set.
    auto form = openForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        choose<ChoiceIndustryViewController>(
            "行业", [&c](SearchCompanyViewController& f) { f.mutableChoiceByContent(c.content, c.ids); },
            *form);
        EXPECT_EQ(one<SearchCompanyView>(form->view().get())->valueLabel(1)->text(), c.label);
        EXPECT_EQ(search(*form), c.body);
    }
}

// Does without choose(), which dismisses the chooser before returning; these checks need it still
// on top.
TEST_F(CompanySearchTest, TheIndustryChooserIsSetUpForIndustries) {
    auto form = openForm();
    ASSERT_TRUE(tap(text("行业", form->view().get())));
    auto* chooser = dynamic_cast<ChoiceIndustryViewController*>(stack->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->sign(), 1);
    EXPECT_EQ(testsupport::barTitle(*stack), "选择行业");
}

}  // namespace
