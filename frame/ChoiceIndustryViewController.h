#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/Locating.h"
#include "frame/MeSelectedView.h"
#include "frame/MutableMenuViewController.h"
#include "frame/SuperViewController.h"
#include "kits/GeoCodeSearch.h"
#include "kits/LocationService.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// Told the choice on "确定": the picked texts joined by "," and their id paths joined by ",", in the
// order picked. Both are absent when nothing was ever picked, and empty when every pick was deleted.
class MutableChoiceDelegate {
  public:
    virtual ~MutableChoiceDelegate() = default;
    virtual void mutableChoiceByContent(const std::optional<std::string>& content,
                                        const std::optional<std::string>& ids) = 0;
};

// Up to three picks from a code table ("district", "QS_trade", "jobs"), made in an embedded tree and
// shown as chips above it; districts can also be found by locating the phone. Set up with
// setHanshuName (which builds the view and, for districts, starts locating), then setTitle or
// setSign, setDelegate, and pushed.
class ChoiceIndustryViewController : public SuperViewController,
                                     public MeSelectedDelegate,
                                     public MutableMenuDelegate,
                                     public kits::LocationServiceDelegate,
                                     public kits::GeoCodeSearchDelegate {
  public:
    static constexpr int kMaxPicks = 3;

    ~ChoiceIndustryViewController() override;
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The table: "district" (kind 0), "QS_trade" (1), "jobs" (2), any other (999).
    void setHanshuName(const std::string& name);
    // The bar title; "选择职能" makes the kind 2, "选择行业" 1, any other title 0.
    void setTitle(const std::string& title) override;
    // 1: industries, titled "选择行业"; 2: job functions, titled "选择职能"; others change the kind only.
    void setSign(int sign);
    // Held weakly.
    void setDelegate(std::weak_ptr<MutableChoiceDelegate> delegate) { delegate_ = std::move(delegate); }

    // A pick from the tree.
    void MutableMenuSelectedId(int id, const std::string& idPath, const std::string& name,
                               const std::string& titlePath) override;
    // A chip deleted (its index in the order of picking).
    void deleteItem(int index) override;

    void didUpdateUserLocation(const kits::UserLocation& userLocation) override;
    void didFailToLocateUserWithError(const kits::LocationError& error) override;
    void onGetReverseGeoCodeResult(kits::GeoCodeSearch& search, const kits::ReverseGeoCodeResult& result,
                                   int errorCode) override;

    // The kind, as setSign or setTitle made it.
    int sign() const { return sign_; }

  private:
    // The header's tap: folds the chips away or shows them again.
    void hiddenThis();
    // "确定": tells the delegate the picks and closes.
    void saveClicked();
    // The locate button (and the district table's start): locates the phone under the overlay.
    void locButClick();
    // Finds the district named in the address and picks it.
    void getCity(const std::string& address);

    void drawView();
    void pick(const std::string& idPath, const std::string& name, const std::string& titlePath, bool located);
    void layout();
    void showCounter();

    int sign_ = 999;
    std::string titleString_;
    int pickCount_ = 0;
    std::optional<std::vector<std::string>> selectedArr_, idArr_;
    bool hidden_ = false;
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::Label> headerLabel_, counter_;
    std::shared_ptr<ui::ImageView> arrow_;
    std::shared_ptr<MeSelectedView> meSelected_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<MutableMenuViewController> mutableMenu_;
    frame::Locating locating_;
    std::weak_ptr<MutableChoiceDelegate> delegate_;
};
