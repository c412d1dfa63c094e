#pragma once
#include <memory>
#include <optional>
#include <string>

#include "frame/CutImageViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "frame/SuperViewController.h"
#include "records/T_ResumeComplete.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// The overview of the current resume (InitData::getPid): its photo, its title (edited in place),
// refresh time and completeness, and eight section rows that say which sections hold data and open
// their editors. Loaded again each time it comes to the top, so a return from an editor shows the
// service's state. The last record loaded stays when a reload fails; with none yet, nothing of a
// resume is drawn (no title, no 0 %, no rows): the failed notice stands in its place and its tap asks
// again, and "预览" says the resume must be loaded first.
class ChangeResumeViewController : public SuperViewController,
                                   public cutImageDelegate,
                                   public ui::TextFieldDelegate {
  public:
    static constexpr int kFirstRowTag = 200;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void getCutImage(const gfx::Image& image) override;

    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    // Loads the record and redraws the header and the section panel.
    void drawView();
    // A tap on a section row (its tag, 200 to 207).
    void selectedThis(int tag);
    // The pencil: starts editing the title, or ends it and saves the title.
    void editButClicked();
    // "预览": the preview of the resume.
    void save();
    // The photo: the crop screen, then the upload of the cut.
    void getPicture();

    void arrived(std::optional<T_ResumeComplete> record);
    void drawTopView();
    void drawMainContent();
    void getImg();
    void spaceClicked();
    double titleWidth(const std::string& title);

    std::optional<T_ResumeComplete> resCom_;
    frame::Loads loads_;
    std::shared_ptr<ui::View> topView_, mainView_;
    std::shared_ptr<ui::TextField> resumeNameField_;
    std::shared_ptr<ui::Button> editBut_, imgBut_;
    frame::LoadFailedNotice failed_{[this] { drawView(); }};
};
