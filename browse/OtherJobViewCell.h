#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The job row of a company's positions and of its other jobs: the job name with the favourite star at
// its right, the company, "district|education|experience" with the refresh time at the right, and a
// wage line that no list fills. The lists fill the labels; the star is plain (kPlainStar, an outline)
// until a list marks the job as a favourite ("favorites_Yes", filled). Built in code; fits rows of 87
// and 97 pt.
class OtherJobViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "OtherJobViewCell";
    // The star of a job that is not among the member's favourites.
    static constexpr const char* kPlainStar = "collect_star.png";

    OtherJobViewCell();
    OtherJobViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string className() const override { return "OtherJobViewCell"; }

    ui::Label* lab_jobName() const { return jobName_.get(); }
    ui::Label* lab_companyLable() const { return company_.get(); }
    ui::Label* lab_eduAndLocal() const { return eduAndLocal_.get(); }
    ui::Label* lab_date() const { return date_.get(); }
    ui::Label* lab_pay() const { return pay_.get(); }
    ui::ImageView* lab_favorites() const { return favorites_.get(); }

  protected:
    void didMake() override;

  private:
    std::shared_ptr<ui::Label> jobName_, company_, eduAndLocal_, date_, pay_;
    std::shared_ptr<ui::ImageView> favorites_;
};
