#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/BMAdScrollView.h"
#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "gfx/Font.h"
#include "net/ITF_Apply.h"
#include "records/T_Subsite.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

class Carousel;
namespace ui {
class Button;
class Control;
}  // namespace ui

// The home tab: the current branch site's ad carousel, a search box, three video resumes and two
// companies, under a bar with the site (left: the site chooser) and "更多". It loads when made and
// again whenever it comes back to the top with another site stored than the one it shows. Each
// drawing lays a new page over the whole view and takes the page it covers out; a site change also
// lays a new ad banner under the page (and takes the earlier banner out, its timer stopped).
//
// The requests run through frame::load without the overlay; the site, the result and the lists change
// on the main queue only, and a reply is dropped when a later home request has started.
class RootViewController : public SuperViewController,
                           public ui::TextFieldDelegate,
                           public ValueClickDelegate,
                           public ui::ScrollViewDelegate {
  public:
    // Stored when no branch site is stored yet.
    static T_Subsite defaultSubsite();
    static constexpr const char* kTitle = "Kelvaro招聘";
    static constexpr const char* kSearchText = "职位/企业名称/行业";

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    // The banner's tap: nothing (the screen keeps no ad links).
    void buttonClick(int index) override;

    // The last home result; none before the first reply and after a failed request.
    const std::optional<ITF_Apply::Home>& sourceDict() const { return sourceDict_; }

  private:
    // Reloads when the stored site differs from the one shown.
    void changeAds();
    // Lays a new page over the view, with a carousel of that size.
    void drawView(ui::Size carousel);
    std::shared_ptr<ui::View> buildBackViewWithFrame(const ui::Rect& frame, const std::string& name,
                                                     const ui::Color& color, int tag);

    // ---- taps
    void videoResumeClick(ui::Control& place);
    void enterpriseRecruitmentClick(ui::Control& place);
    void moreButtonClick(ui::Control& more);
    void selectFenZhan();
    void selectMore();
    void search();

    // Asks for the site's home page; `then` draws it on the main queue unless a later request started.
    void requestHome(int site, bool withBanner);
    void takeHome(std::optional<ITF_Apply::Home> home, int site, bool withBanner);
    // The failed notice over the boxes while no page has come, and its tap.
    void showFailed();
    void retry();
    void showBanner(float height);
    void buildBar();

    int subsite_id_ = 0;
    int shownSite_ = 0;          // the site of the page shown
    uint64_t homeRequests_ = 0;  // the number of the latest home request
    std::optional<ITF_Apply::Home> sourceDict_;
    std::optional<std::vector<std::string>> arr_ad_;
    std::vector<T_indexVideoList> arr_videoList_;
    std::vector<T_indexComPany> arr_companyList_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::ScrollView> page_;
    std::shared_ptr<Carousel> carousel_;
    std::shared_ptr<BMAdScrollView> topView_;
    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::Button> moreButton_;
    gfx::Font leftFont_ = gfx::Font::system(15);
    frame::LoadFailedNotice failed_{[this] { retry(); }};
};
