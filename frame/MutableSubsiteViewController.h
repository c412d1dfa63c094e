#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/MutableMenuViewController.h"
#include "frame/TreePicker.h"
#include "records/T_Subsite.h"

// What the district and company-attribute picker tells its host about a choice, in this order.
// Every operation is optional: the defaults do nothing.
class subsiteDelegate {
  public:
    virtual ~subsiteDelegate() = default;
    virtual void subsiteSelectedThis(int, const std::string&) {}
    // The id path ("branch-site.district") and the title path ("branch site/district").
    virtual void subsiteSelectedThisIdString(const std::string&, const std::string&) {}
    virtual void subsiteSelectedId(int, const std::string&, const std::string&, const std::string&) {}
};

// A pushed screen choosing one entry of a list named with setName: "选择地区" (the branch sites,
// each with a district flag opening into its districts), "公司性质" (company natures) or "公司规模"
// (company sizes). Any other name shows no rows and asks nothing. The list loads each time the
// picker comes to the top; a list that did not come (no reply, or refused) keeps the rows shown, or
// with none the failed notice shows in the table and its tap asks again. A tap on a row opens or
// closes a branch site with districts, or chooses any other row (check mark, "确定" reports); a tap on
// a row's title chooses that row at once, reports and pops. A branch site the service gives no
// districts is itself the choice; districts that did not come choose nothing (told once, the rows
// stay), and a tap on the site asks again.
class MutableSubsiteViewController
    : public frame::TreePicker<T_Subsite, &T_Subsite::s_id, &T_Subsite::s_sitename> {
  public:
    // Puts "确定" on the bar and loads the list.
    void viewCanBeSee() override;

    // Chooses the list loaded at the next viewCanBeSee, and puts the name on the bar when the picker
    // is on a stack. The screen's own title does not choose a list.
    void setName(const std::string& name);
    void setType(int type) { type_ = type; }
    int type() const { return type_; }
    void setDelegate(std::weak_ptr<subsiteDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<subsiteDelegate> delegate() const { return delegate_.lock(); }

  private:
    // The row a district was inserted under (the nearest shallower row above it).
    std::optional<size_t> parentRowOf(size_t row) const;
    std::string getIdString(size_t row) const override;
    std::string getTitleString(size_t row) const override;

    // A row without districts.
    bool isLeaf(const T_Subsite& node) const override { return !node.is_district; }
    // Every title, whatever the mode.
    bool titleTappable(const T_Subsite&) const override { return true; }
    void load();
    void loadTop() override;
    void openNode(size_t row) override;
    // The districts the service gave under the branch site `nodeID` (none: the site is the choice).
    void districtsArrived(int nodeID, size_t row, std::vector<T_Subsite> districts);
    void report() override;

    std::string sourceName_;
    int type_ = 0;
    std::weak_ptr<subsiteDelegate> delegate_;
};
