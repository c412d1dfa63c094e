#include "app/ScreenRegistry.h"

#include "account/AboutUsViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/LoginViewController.h"
#include "account/MoreCenterViewController.h"
#include "account/UserCenterViewController.h"
#include "app/GuideViewController.h"
#include "browse/ChoiceIndustryViewController.h"
#include "browse/CompanyListViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/LeisureSkillViewController.h"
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

}  // namespace

void registerScreens() {
    using ui::ClassRegistry;
    // The home tab.
    ClassRegistry::add<HomeTabStub>("RootViewController");
    // Jobs, companies and news.
    ClassRegistry::add<FindResumeViewController>("FindResumeViewController");
    ClassRegistry::add<LeisureSkillViewController>("LeisureSkillViewController");
    ClassRegistry::add<JobDetailViewController>("JobDetailViewController");
    ClassRegistry::add<CompanyListViewController>("CompanyListViewController");
    ClassRegistry::add<SearchViewController>("SearchViewController");
    ClassRegistry::add<ShakeViewController>("ShakeViewController");
    ClassRegistry::add<ChoiceIndustryViewController>("ChoiceIndustryViewController");
    ClassRegistry::add<SubsiteViewController>("SubsiteViewController");
    // Accounts, member centre and settings.
    ClassRegistry::add<LoginViewController>("LoginViewController");
    ClassRegistry::add<MoreCenterViewController>("MoreCenterViewController");
    ClassRegistry::add<AboutUsViewController>("AboutUsViewController");
    ClassRegistry::add<UserCenterViewController>("UserCenterViewController");
    ClassRegistry::add<ChangePasswordViewController>("ChangePasswordViewController");
    // Resumes.
    ClassRegistry::add<Preview1ViewController>("Preview1ViewController");
    ClassRegistry::add<ResumeCenterViewController>("ResumeCenterViewController");
    ClassRegistry::add<ChangeResumeViewController>("ChangeResumeViewController");
    // The frame's own screens.
    ClassRegistry::add<GuideViewController>("GuideViewController");
}
