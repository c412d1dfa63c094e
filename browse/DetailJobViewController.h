#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "frame/CustomAlertView.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_AddJob.h"
#include "records/T_ApplyJob.h"
#include "records/T_Collection.h"
#include "records/T_Company.h"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui

// The page of one job: its header, conditions, description and contact rows, and, unless the member
// is a company, a bar along the foot with which a person applies with one of their resumes, calls
// the company and keeps the job among their favourites. Given its job with initWithJid right after it
// is made, it loads at once; the opener then pushes it. A failed load leaves the page blank, and a tap
// on it loads again.
class DetailJobViewController : public SuperViewController,
                                public frame::JobPageEntry,
                                public CustomAlertViewDelegate {
  public:
    static constexpr double kBarHeight = 50;

    void viewDidLoad() override;
    // Keeps the job id, checks the member's first 10 favourites and loads the job.
    void initWithJid(int jid) override;
    int jid() const { return jid_; }

    // The resume chosen in the resume choice.
    void customAlertViewbuttonClicked(int index) override;

    // The job as loaded (none before and after a failed load), for the screens around.
    const std::optional<T_AddJob>& job() const { return job_; }

  private:
    // ---- the bar's buttons and the map link
    void applyButClicked();
    void callButClicked();
    void collectButClicked();
    void locationClick();

    void loadJob();
    void drawBody();
    void drawBar();
    void pushLogin();
    // The star follows the favourites once both they and the job are known.
    void markFavorite();
    // Calls the known company's number, or says it cannot.
    void callCompany();
    double addRow(double y, const char* name, const std::string& value);

    int jid_ = 0;
    std::optional<T_AddJob> job_;
    std::optional<T_Company> company_;
    std::vector<T_Collection> favoriteArray_;
    bool favorite_ = false;
    std::vector<T_ApplyJob> subMenuArray_;
    bool choosing_ = false;  // the resume list is on its way or the choice is shown
    std::shared_ptr<ui::ScrollView> content_;
    std::shared_ptr<ui::Button> applyBut_, callBut_, collectBut_, mapBut_;
    frame::LoadFailedNotice failed_{[this] { loadJob(); }};
};
