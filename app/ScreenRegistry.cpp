/*
 * Enters the application's screens in the class registry, so that a screen can be made from its
 * name in text. Each one is registered under its own class name, and a name that is already taken
 * is left alone, which makes a second run harmless. AppDelegate calls registerScreens as the first
 * step of the launch, before the window and its root exist, so the names are known before any
 * screen can ask for one. The long include list is needed because the registry templates work on
 * the complete classes.
 */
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
#include "account/QuickLoginViewController.h"
#include "account/RegisterMainViewController.h"
#include "account/RegisterViewController.h"
#include "account/SetPwdViewController.h"
#include "account/ShieldingViewController.h"
#include "account/SkinViewController.h"
#include "account/UserCenterViewController.h"
#include "app/GuideViewController.h"
#include "browse/CompanyListViewController.h"
#include "browse/DetailJobViewController.h"
#include "browse/DistrictCenterViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/JobListViewController.h"
#include "browse/LeisureSkillViewController.h"
#include "browse/MapBigViewController.h"
#include "browse/MapSearchViewController.h"
#include "browse/MicroZhaoPinViewController.h"
#include "browse/NewsDetailViewController.h"
#include "browse/NewsViewController.h"
#include "browse/OtherJobViewController.h"
#include "browse/PublicJobViewController.h"
#include "browse/RecruitmentDetailViewController.h"
#include "browse/RecruitmentViewController.h"
#include "browse/RootViewController.h"
#include "browse/SearchViewController.h"
#include "browse/ShakeViewController.h"
#include "browse/SubsiteViewController.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/EditCompanyViewController.h"
#include "employer/EditJobViewController.h"
#include "employer/ManageViewController.h"
#include "employer/Preview2ViewController.h"
#include "employer/PublishViewController.h"
#include "employer/SearchResumeViewController.h"
#include "frame/ChoiceIndustryViewController.h"
#include "frame/Preview1ViewController.h"
#include "resume/AchievementViewController.h"
#include "resume/AddLeisureSkillViewController.h"
#include "resume/CaptureViewsController.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/CreateResume2ViewController.h"
#include "resume/CreateResumeViewController.h"
#include "resume/EditResumeViewController.h"
#include "resume/EducationArrayViewController.h"
#include "resume/EducationViewController.h"
#include "resume/InfoViewController.h"
#include "resume/IntentionCenterViewController.h"
#include "resume/MicroResumeViewController.h"
#include "resume/PublicResumeViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "resume/SelfEvaluationViewController.h"
#include "resume/TrainViewController.h"
#include "resume/VideoPlayViewController.h"
#include "resume/VideoRecoderViewController.h"
#include "resume/WordViewController.h"
#include "ui/ClassRegistry.h"

namespace {

// Registers T under `name`. The compiler does not compare the two, so a misspelt string still
// builds and merely leaves the screen unknown under the name its callers use.
// VideoPlayViewController does not go through here, because it can be made only with its video; it
// is entered with addKind instead.
template <class T>
void add(const char* name) {
    // The first registration of a name wins. If something has already entered a class under this
    // name, that class stays and T is not added.
    if (!ui::ClassRegistry::isRegistered(name)) ui::ClassRegistry::add<T>(name);
}

}  // namespace

// The order of the calls carries no meaning, since each name occurs once; the groups only help the
// reader. A new screen that is to be opened by name needs its include above and a line here.
// WelcomeViewController has no entry: AppDelegate makes it directly as the window's root.
void registerScreens() {
    // The home tab.
    add<RootViewController>("RootViewController");
    // Jobs, companies and news.
    add<FindResumeViewController>("FindResumeViewController");
    add<LeisureSkillViewController>("LeisureSkillViewController");
    add<JobDetailViewController>("JobDetailViewController");
    // A different class from JobDetailViewController in the line before. Both names are valid, so
    // exchanging the strings would build and run, but open the wrong screen.
    add<DetailJobViewController>("DetailJobViewController");
    add<CompanyListViewController>("CompanyListViewController");
    add<SearchViewController>("SearchViewController");
    add<ShakeViewController>("ShakeViewController");
    // This class comes from frame/ and not from browse/ like its neighbours: the groups do not
    // strictly follow the folders. Preview1ViewController, among the resumes, is another such
    // case.
    add<ChoiceIndustryViewController>("ChoiceIndustryViewController");
    add<SubsiteViewController>("SubsiteViewController");
    add<NewsViewController>("NewsViewController");
    add<NewsDetailViewController>("NewsDetailViewController");
    add<RecruitmentViewController>("RecruitmentViewController");
    add<RecruitmentDetailViewController>("RecruitmentDetailViewController");
    add<MapBigViewController>("MapBigViewController");
    add<MapSearchViewController>("MapSearchViewController");
    add<OtherJobViewController>("OtherJobViewController");
    add<DistrictCenterViewController>("DistrictCenterViewController");
    add<MicroZhaoPinViewController>("MicroZhaoPinViewController");
    add<PublicJobViewController>("PublicJobViewController");
    add<JobListViewController>("JobListViewController");
    // Accounts, member centre and settings.
    add<LoginViewController>("LoginViewController");
    add<RegisterMainViewController>("RegisterMainViewController");
    add<RegisterViewController>("RegisterViewController");
    add<PhoneRegistViewController>("PhoneRegistViewController");
    add<OtherRegisterViewController>("OtherRegisterViewController");
    // The string repeats the spelling of the class, as it does for ColloctionViewController and
    // VideoRecoderViewController below. Changing the spelling in one place means changing the
    // class, this string and every caller that opens the screen by name together.
    add<ContectUserViewController>("ContectUserViewController");
    add<FindPwdViewController>("FindPwdViewController");
    add<QuickLoginViewController>("QuickLoginViewController");
    add<SetPwdViewController>("SetPwdViewController");
    add<MoreCenterViewController>("MoreCenterViewController");
    add<SkinViewController>("SkinViewController");
    add<AboutUsViewController>("AboutUsViewController");
    add<UserCenterViewController>("UserCenterViewController");
    add<ChangePasswordViewController>("ChangePasswordViewController");
    add<ColloctionViewController>("ColloctionViewController");
    add<MessageViewController>("MessageViewController");
    add<MessageDetailViewController>("MessageDetailViewController");
    add<AuthenticationViewController>("AuthenticationViewController");
    add<ShieldingViewController>("ShieldingViewController");
    // Resumes.
    add<Preview1ViewController>("Preview1ViewController");
    add<ResumeCenterViewController>("ResumeCenterViewController");
    add<ChangeResumeViewController>("ChangeResumeViewController");
    add<CreateResumeViewController>("CreateResumeViewController");
    // Registered separately from CreateResumeViewController: the 2 is part of the name, and
    // neither entry stands in for the other.
    add<CreateResume2ViewController>("CreateResume2ViewController");
    add<VideoRecoderViewController>("VideoRecoderViewController");
    // This name ends in ViewsController, unlike the others in the list, so a string put together
    // from the usual ending would not match it.
    add<CaptureViewsController>("CaptureViewsController");
    // Made with its video only; known by name.
    if (!ui::ClassRegistry::isRegistered("VideoPlayViewController"))
        ui::ClassRegistry::addKind<VideoPlayViewController>("VideoPlayViewController");
    add<InfoViewController>("InfoViewController");
    add<IntentionCenterViewController>("IntentionCenterViewController");
    add<SelfEvaluationViewController>("SelfEvaluationViewController");
    add<AchievementViewController>("AchievementViewController");
    add<EducationArrayViewController>("EducationArrayViewController");
    add<AddLeisureSkillViewController>("AddLeisureSkillViewController");
    add<WordViewController>("WordViewController");
    // Distinct from EducationArrayViewController above; each needs its own entry to be found.
    add<EducationViewController>("EducationViewController");
    add<TrainViewController>("TrainViewController");
    // Micro resumes, opened from the micro-circle by name.
    add<MicroResumeViewController>("MicroResumeViewController");
    add<PublicResumeViewController>("PublicResumeViewController");
    add<EditResumeViewController>("EditResumeViewController");
    // The company workspace.
    add<Preview2ViewController>("Preview2ViewController");
    add<CompanyCenterViewController>("CompanyCenterViewController");
    add<PublishViewController>("PublishViewController");
    add<EditCompanyViewController>("EditCompanyViewController");
    add<ManageViewController>("ManageViewController");
    add<EditJobViewController>("EditJobViewController");
    add<SearchResumeViewController>("SearchResumeViewController");
    // The frame's own screens.
    add<GuideViewController>("GuideViewController");
}
