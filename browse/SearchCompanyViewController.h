#pragma once
#include <memory>
#include <optional>
#include <string>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "frame/SuperViewController.h"

class SearchCompanyView;

// "企业搜索": a keyword and four choosers (district, industry, company nature, company scale); the
// search opens a company list filtered by what was chosen. The choices stay for the next search.
class SearchCompanyViewController : public SuperViewController,
                                    public subsiteDelegate,
                                    public MutableChoiceDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    void subsiteSelectedThisIdString(const std::string& idPath, const std::string& titlePath) override;
    void mutableChoiceByContent(const std::optional<std::string>& content,
                                const std::optional<std::string>& ids) override;

  private:
    // The search: a new company list with the chosen filters and the keyword.
    void changeView(const std::string& keyword);
    void buildUI();
    void rowTapped(int row);
    void showValue(const std::string& text);

    std::shared_ptr<SearchCompanyView> myView_;
    int indexpath_ = -1;
    std::optional<std::string> companyArea_, companyIndustry_, companyNature_, companyScale_;
};
