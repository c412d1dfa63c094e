#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/SuperViewController.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

// The keyword search: a search box with the kind ("搜职位" or "搜简历", chosen from a small drop-down)
// and the keyword, the "搜索" button that opens the jobs tab's list with that keyword, and the
// service's hot words as buttons below; a tapped hot word goes into the box and is highlighted (one at
// a time; tapped again, its highlight goes and its text stays). Built once; coming back keeps the kind,
// the keyword, the highlighted word and the hot words.
class SearchViewController : public SuperViewController, public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // Return only closes the keyboard.
    bool textFieldShouldReturn(ui::TextField& field) override;

    // Where each hot word of width `w` goes (x, y of its button), in a flow from (15, 90) across a
    // line of `lineWidth`: a word starts a new line 30 pt lower when x + w + 20 > lineWidth − 6.
    static std::vector<ui::Point> flow(const std::vector<double>& widths, double lineWidth);

  private:
    void build();
    void showHotWords(const std::vector<std::string>& words);
    void hotWordTapped(ui::Control& sender);
    void openChooser();
    void kindChosen(ui::Control& sender);
    void search();

    bool built_ = false;
    std::shared_ptr<ui::Label> leibie_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::Button> dropDown_;
    std::shared_ptr<ui::View> dropDownView_;
    std::vector<std::shared_ptr<ui::Button>> hotWords_;
    ui::Button* selected_ = nullptr;
};
