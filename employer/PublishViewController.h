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
#include "records/T_category.h"

namespace frame {
class KeyboardAvoider;
}
namespace ui {
class Button;
class ScrollView;
}  // namespace ui

// "发布职位": the company's form for a new job. Twelve rows (JobRows); the coded rows open a single
// choice list of their code table, the category row the "jobs" tree, the district row the district
// chooser and the description row the long-text editor. "发布" checks the rows in order and sends
// the job with the publishing mode it was given; the new job's id closes the form.
class PublishViewController : public SuperViewController,
                              public EduDelegate,
                              public MutableMenuDelegate,
                              public subsiteDelegate,
                              public IntruduceDelegate {
  public:
    PublishViewController();
    ~PublishViewController() override;

    // The publishing mode from the service, sent back with the job. Before the push.
    void setMode(int mode) { addMode_ = mode; }
    int mode() const { return addMode_; }

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // A tap on chooser row `row` (0 to 11).
    void selectedThis(int row);
    // The "发布" button.
    void save();

    void selectIndex(int index) override;
    void MutableMenuSelectedId(int id, const std::string& idPath, const std::string& name,
                               const std::string& titlePath) override;
    void subsiteSelectedThisIdString(const std::string& idPath, const std::string& titlePath) override;
    void IntruduceGetContent(const std::string& text, int64_t length) override;

    const JobRows& rows() const { return *rows_; }
    const std::shared_ptr<ui::Button>& publicBut() const { return publicBut_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scroll_; }
    bool saving() const { return saving_; }

  private:
    void drawView();
    void openCodeList(int row);
    void saved(int id);

    int addMode_ = 0;
    int selected_ = 0;
    bool saving_ = false;
    std::vector<T_category> subMenuArray_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::unique_ptr<JobRows> rows_;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
    std::shared_ptr<ui::Button> publicBut_;
};
