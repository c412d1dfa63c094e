#pragma once
#include <memory>
#include <optional>

#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "records/T_Pms.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// One site message in full, with its date, and "删除" in the bar. Made and pushed by the message
// list, then given the message's id, which loads it; a message that did not come shows the failed
// notice, whose tap loads it again.
class MessageDetailViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // Stores the id and loads the message.
    void setMessageId(int pmid);

  private:
    // "删除": deletes the message of the id given; done, "删除成功" and the screen closes.
    void cleanButClick();

    void load();
    void drawView();

    int messageID_ = 0;
    std::optional<T_Pms> pms_;
    std::shared_ptr<ui::View> box_;
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
