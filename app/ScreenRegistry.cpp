#include "app/ScreenRegistry.h"

#include "account/AboutUsViewController.h"
#include "account/AuthenticationViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/ColloctionViewController.h"
#include "account/ContectUserViewController.h"
#include "account/FindPwdViewController.h"
#include "account/LoginViewController.h"
#include "account/MessageDetailViewController.h"
#include "account/MessageViewController.h"
#include "account/MoreCenterViewController.h"
#include "account/OtherRegisterViewController.h"
#include "account/PhoneRegistViewController.h"
#include "account/RegisterMainViewController.h"
#include "account/RegisterViewController.h"
#include "account/SetPwdViewController.h"
#include "account/ShieldingViewController.h"
#include "account/UserCenterViewController.h"
#include "app/EntryStubs.h"
#include "app/GuideViewController.h"
#include "browse/ChoiceIndustryViewController.h"
#include "browse/CompanyListViewController.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/LeisureSkillViewController.h"
#include "browse/Preview2ViewController.h"
#include "browse/RootViewController.h"
#include "browse/SearchViewController.h"
#include "browse/ShakeViewController.h"
#include "browse/SubsiteViewController.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/CompanyScreenStubs.h"
#include "employer/EditCompanyViewController.h"
#include "employer/ManageViewController.h"
#include "employer/PublishViewController.h"
#include "employer/SearchResumeViewController.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/CreateResume2ViewController.h"
#include "resume/CreateResumeViewController.h"
#include "resume/Preview1ViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "ui/ClassRegistry.h"

namespace {

template <class T>
void add(const char* name) {
    if (!ui::ClassRegistry::isRegistered(name)) ui::ClassRegistry::add<T>(name);
}

}  // namespace

void registerScreens() {
    // The home tab.
    add<RootViewController>("RootViewController");
    // Jobs, companies and news.
    add<FindResumeViewController>("FindResumeViewController");
    add<LeisureSkillViewController>("LeisureSkillViewController");
    add<JobDetailViewController>("JobDetailViewController");
    add<DetailJobViewController>("DetailJobViewController");
    add<CompanyListViewController>("CompanyListViewController");
    add<SearchViewController>("SearchViewController");
    add<ShakeViewController>("ShakeViewController");
    add<ChoiceIndustryViewController>("ChoiceIndustryViewController");
    add<SubsiteViewController>("SubsiteViewController");
    // Accounts, member centre and settings.
    add<LoginViewController>("LoginViewController");
    add<RegisterMainViewController>("RegisterMainViewController");
    add<RegisterViewController>("RegisterViewController");
    add<PhoneRegistViewController>("PhoneRegistViewController");
    add<OtherRegisterViewController>("OtherRegisterViewController");
    add<ContectUserViewController>("ContectUserViewController");
    add<FindPwdViewController>("FindPwdViewController");
    add<SetPwdViewController>("SetPwdViewController");
    add<MoreCenterViewController>("MoreCenterViewController");
    add<AboutUsViewController>("AboutUsViewController");
    add<UserCenterViewController>("UserCenterViewController");
    add<ChangePasswordViewController>("ChangePasswordViewController");
    add<ColloctionViewController>("ColloctionViewController");
    add<MessageViewController>("MessageViewController");
    add<MessageDetailViewController>("MessageDetailViewController");
    add<AuthenticationViewController>("AuthenticationViewController");
    add<ShieldingViewController>("ShieldingViewController");
    add<InfoViewControllerStub>("InfoViewController");
    // Resumes.
    add<Preview1ViewController>("Preview1ViewController");
    add<ResumeCenterViewController>("ResumeCenterViewController");
    add<ChangeResumeViewController>("ChangeResumeViewController");
    add<CreateResumeViewController>("CreateResumeViewController");
    add<CreateResume2ViewController>("CreateResume2ViewController");
    // The company workspace.
    add<Preview2ViewController>("Preview2ViewController");
    add<CompanyCenterViewController>("CompanyCenterViewController");
    add<PublishViewController>("PublishViewController");
    add<EditCompanyViewController>("EditCompanyViewController");
    add<ManageViewController>("ManageViewController");
    add<EditJobViewControllerStub>("EditJobViewController");
    add<MapSearchViewControllerStub>("MapSearchViewController");
    add<SearchResumeViewController>("SearchResumeViewController");
    // The frame's own screens.
    add<GuideViewController>("GuideViewController");
}
