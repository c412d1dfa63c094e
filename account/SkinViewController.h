#pragma once
#include <array>
#include <memory>
#include <string>

#include "frame/SuperViewController.h"

namespace ui {
class ImageView;
}  // namespace ui

// "更换皮肤": three colour rows, the stored one ticked; a tap stores that colour in the settings entry
// "skinColor" and ticks its row. The application's accent colour does not follow the choice.
class SkinViewController : public SuperViewController {
  public:
    static constexpr const char* kKey = "skinColor";
    static constexpr const char* kTexts[3] = {"红色", "蓝色", "白色"};
    static constexpr const char* kValues[3] = {"red", "blue", "white"};
    static constexpr const char* kTicked = "white_dui.png";
    static constexpr const char* kUnticked = "white_dui1.png";

    void viewDidLoad() override;
    void viewCanBeSee() override;

  private:
    // A row's tap (tags 1 to 3).
    void chooseSkin(int tag);

    std::array<std::shared_ptr<ui::ImageView>, 3> marks_;
};
