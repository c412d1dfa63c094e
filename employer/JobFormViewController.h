#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "employer/JobRows.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/MutableMenuViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "frame/SuperViewController.h"
#include "gfx/Color.h"
#include "records/T_category.h"

namespace frame {
class KeyboardAvoider;
}
namespace ui {
class ScrollView;
}  // namespace ui

// What the job publishing and editing forms share: the job rows (JobRows) in a scroll view that
// keeps the field being typed in above the keyboard, and the chooser each coded row opens with what
// it hands back. The coded rows open a single choice list of their code table, the category row the
// "jobs" tree, the district row the district chooser and the description row the long-text editor.
class JobFormViewController : public SuperViewController,
                              public EduDelegate,
                              public MutableMenuDelegate,
                              public subsiteDelegate,
                              public IntruduceDelegate {
  public:
    JobFormViewController();
    ~JobFormViewController() override;

    void selectIndex(int index) override;
    void MutableMenuSelectedId(int id, const std::string& idPath, const std::string& name,
                               const std::string& titlePath) override;
    void subsiteSelectedThisIdString(const std::string& idPath, const std::string& titlePath) override;
    void IntruduceGetContent(const std::string& text, int64_t length) override;

  protected:
    // Opens the chooser of a job row (a JobRows::Row); text rows open nothing.
    void openChooser(int row);
    // The rows once drawn.
    const JobRows& rows() const { return *rows_; }
    bool hasRows() const { return rows_ != nullptr; }
    // Builds the scroll view (the view's first subview, `background` behind the rows), the rows and
    // the keyboard avoidance, whose observation ends with the form.
    void drawRows(bool validityRow, const gfx::Color& background);
    JobRows& editableRows() { return *rows_; }

  private:
    void openCodeList(int row);

    int selected_ = 0;
    std::vector<T_category> subMenuArray_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::unique_ptr<JobRows> rows_;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
};
