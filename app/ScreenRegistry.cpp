#include "app/ScreenRegistry.h"

#include "account/AboutUsViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/ContectUserViewController.h"
#include "account/FindPwdViewController.h"
#include "account/LoginViewController.h"
#include "account/MoreCenterViewController.h"
#include "account/OtherRegisterViewController.h"
#include "account/PhoneRegistViewController.h"
#include "account/QuickLoginViewController.h"
#include "account/RegisterMainViewController.h"
#include "account/RegisterViewController.h"
#include "account/SetPwdViewController.h"
#include "account/UserCenterViewController.h"
#include "app/GuideViewController.h"
#include "browse/ChoiceIndustryViewController.h"
#include "browse/CompanyListViewController.h"
#include "browse/DistrictCenterViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/LeisureSkillViewController.h"
#include "browse/MapBigViewController.h"
#include "browse/MicroResumeViewController.h"
#include "browse/MicroZhaoPinViewController.h"
#include "browse/NewsDetailViewController.h"
#include "browse/NewsViewController.h"
#include "browse/PublicJobViewController.h"
#include "browse/PublicResumeViewController.h"
#include "browse/RecruitmentDetailViewController.h"
#include "browse/RecruitmentViewController.h"
#include "browse/SearchViewController.h"
#include "browse/ShakeViewController.h"
#include "browse/SubsiteViewController.h"
#include "frame/ScreenStub.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/Preview1ViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "ui/ClassRegistry.h"

namespace {

// Stands in for the home tab until it is built.
class HomeTabStub : public ScreenStub {};

template <class T>
void add(const char* name) {
    if (!ui::ClassRegistry::isRegistered(name)) ui::ClassRegistry::add<T>(name);
}

}  // namespace

void registerScreens() {
    // The home tab.
    add<HomeTabStub>("RootViewController");
    // Jobs, companies and news.
    add<FindResumeViewController>("FindResumeViewController");
    add<LeisureSkillViewController>("LeisureSkillViewController");
    add<JobDetailViewController>("JobDetailViewController");
    add<CompanyListViewController>("CompanyListViewController");
    add<SearchViewController>("SearchViewController");
    add<ShakeViewController>("ShakeViewController");
    add<ChoiceIndustryViewController>("ChoiceIndustryViewController");
    add<SubsiteViewController>("SubsiteViewController");
    add<NewsViewController>("NewsViewController");
    add<NewsDetailViewController>("NewsDetailViewController");
    add<RecruitmentViewController>("RecruitmentViewController");
    add<RecruitmentDetailViewController>("RecruitmentDetailViewController");
    add<MapBigViewController>("MapBigViewController");
    add<DistrictCenterViewController>("DistrictCenterViewController");
    add<MicroZhaoPinViewController>("MicroZhaoPinViewController");
    add<PublicJobViewController>("PublicJobViewController");
    add<MicroResumeViewController>("MicroResumeViewController");
    add<PublicResumeViewController>("PublicResumeViewController");
    // Accounts, member centre and settings.
    add<LoginViewController>("LoginViewController");
    add<RegisterMainViewController>("RegisterMainViewController");
    add<RegisterViewController>("RegisterViewController");
    add<PhoneRegistViewController>("PhoneRegistViewController");
    add<OtherRegisterViewController>("OtherRegisterViewController");
    add<ContectUserViewController>("ContectUserViewController");
    add<FindPwdViewController>("FindPwdViewController");
    add<QuickLoginViewController>("QuickLoginViewController");
    add<SetPwdViewController>("SetPwdViewController");
    add<MoreCenterViewController>("MoreCenterViewController");
    add<AboutUsViewController>("AboutUsViewController");
    add<UserCenterViewController>("UserCenterViewController");
    add<ChangePasswordViewController>("ChangePasswordViewController");
    // Resumes.
    add<Preview1ViewController>("Preview1ViewController");
    add<ResumeCenterViewController>("ResumeCenterViewController");
    add<ChangeResumeViewController>("ChangeResumeViewController");
    // The frame's own screens.
    add<GuideViewController>("GuideViewController");
}
