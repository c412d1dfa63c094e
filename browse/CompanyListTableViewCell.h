#pragma once
#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A company of the company list: logo at the left, name and open jobs, nature, district and industry,
// and the date.
class CompanyListTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    static constexpr double kHeight = 112;

    std::shared_ptr<ui::Label> lab_companyName, lab_positionNumber, lab_date, lab_address, lab_size,
        lab_industry;
    std::shared_ptr<ui::ImageView> lab_logo;

  protected:
    void didMake() override;
};
