#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "employer/CompanyScreenEntries.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/LeaveOnTop.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableMenuViewController.h"
#include "frame/SuperViewController.h"
#include "records/T_Company.h"
#include "records/T_category.h"

namespace frame {
class KeyboardAvoider;
}
namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

// "编辑企业资料": the company's profile. Ten required rows (name, type, industry, size, district,
// address, introduction, contact, telephone, e-mail) under the captions "基本信息" and "联系方式".
// The stored profile is loaded first when the member has one; the rows are built once it is there
// (or known to be missing: the member has none, or the service answered without one). A load that
// brought nothing back (no reply, or refused) builds no rows: the failed notice shows, its tap (or the
// form's next showing) loads again, and "保存" says the profile must be loaded first, so that an empty
// form never goes over the stored profile. "保存" checks the rows in order and sends the profile: a
// changed profile closes the form, a first profile puts a new company centre in its place, and the
// member is then stored as having a profile.
class EditCompanyViewController : public SuperViewController,
                                  public CompanyProfileEntry,
                                  public EduDelegate,
                                  public MutableMenuDelegate,
                                  public IntruduceDelegate {
  public:
    static constexpr int kRows = 10;
    enum Row { Name = 0, Nature, Trade, Scale, District, Address, Contents, Contact, Telephone, Email };

    EditCompanyViewController();
    ~EditCompanyViewController() override;

    // Whether the name may be changed; before or after the rows are built.
    void setEditable(bool editable) override;
    bool editable() const { return editable_; }

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void selectIndex(int index) override;
    void MutableMenuSelectedThisIdString(const std::string& idPath, const std::string& titlePath) override;
    void IntruduceGetContent(const std::string& text, int64_t length) override;

    static bool isTextRow(int row);
    static const char* caption(int row);
    static const char* placeholder(int row);

    // The profile as the form holds it (loaded, then changed by the choosers), for tests: the codes
    // it keeps are seen only in what "保存" sends.
    const std::optional<T_Company>& company() const { return company_; }

  private:
    // A tap on chooser row `row`.
    void selectedThis(int row);
    // The clear button of text row `row`.
    void cancelButClicked(int row);
    // The bar button "保存".
    void save();

    ui::TextField* field(int row) const;
    ui::Label* value(int row) const;

    struct Loaded;
    void getInfo();
    void loaded(const Loaded& result);
    void drawView(const std::optional<T_Company>& profile);
    std::string text(int row) const;
    void saved(bool done, bool existing);

    std::optional<T_Company> company_;
    bool editable_ = true;
    bool built_ = false;
    bool loading_ = false;
    bool saving_ = false;
    frame::LeaveOnTop leave_;
    int selected_ = -1;
    std::vector<T_category> subMenuArray_;
    std::shared_ptr<ui::View> container_;
    // Over the empty form after a load that brought nothing back: a tap loads again.
    frame::LoadFailedNotice failed_{[this] { getInfo(); }};
    std::array<std::shared_ptr<ui::View>, kRows> rows_;
    std::array<std::shared_ptr<ui::View>, kRows> values_;
    std::array<std::shared_ptr<ui::Button>, kRows> clearButtons_;
    // The name while it may not be changed: a label in the field's place and the clear button's,
    // ending in "…" when it is longer than the row.
    std::shared_ptr<ui::Label> readOnlyName_;
    std::shared_ptr<ui::Button> saveBut_;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
};
