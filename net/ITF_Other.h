#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "net/Outcome.h"
#include "net/Request.h"
#include "records/T_AboutUs.h"
#include "records/T_AddJob.h"
#include "records/T_ApplyJob.h"
#include "records/T_CompanyList.h"
#include "records/T_Jobfair.h"
#include "records/T_News.h"
#include "records/T_Resume.h"
#include "records/T_Simple.h"
#include "records/T_Skill.h"
#include "records/T_Subsite.h"
#include "records/T_category.h"

// Requests that need no login: code tables, branch sites and districts, the public searches, job
// fairs, news, micro job posts and micro resumes, feedback, the about data and the version check.
// Unless a method says otherwise, "none" means no reply came (the transport has alerted) or the
// service refused, in which case its errormsg has been shown in the standard alert.
class ITF_Other : public Request {
  public:
    // ---- Code tables, branch sites and districts (silent unless said otherwise)
    // One level of a code table; a row's name is its "validity" when it has one (the validity periods
    // of the table "simple"). None on status 0 or without rows. `outcome`, when given, tells a level
    // the service gave without rows (done) from a refusal and from a missing reply.
    std::optional<std::vector<T_category>> classify(const std::string& categorytype, int parentid,
                                                    Outcome* outcome = nullptr);
    // Company sizes and company natures: whatever rows the reply holds, whatever its status (none
    // without a reply). `outcome`, when given, tells the service's list (done: status not 0) from a
    // refusal (status 0) and from a missing reply.
    std::vector<T_Subsite> getCompanyScale(Outcome* outcome = nullptr);
    std::vector<T_Subsite> getCompanyNature(Outcome* outcome = nullptr);
    // The branch sites. Status 0 alerts.
    std::optional<std::vector<T_Subsite>> getSubSite();
    // The branch sites as the top of the district tree (`is_district`: the node has districts).
    // Status 0 alerts.
    std::optional<std::vector<T_Subsite>> getJobAdress();
    // The districts of the branch site `subsiteID` when it is not 0, else the children of
    // `parentid`. Status 0 alerts. `outcome`, when given, tells the service's list from a refusal
    // (alerted) and from a missing reply.
    std::optional<std::vector<T_Subsite>> getDistrictBySubsiteID(int subsiteID, int parentid,
                                                                 Outcome* outcome = nullptr);

    // ---- Public searches
    // Resumes. Empty texts and code 0 mean "any".
    std::optional<std::vector<T_ApplyJob>> searchResumeByStart(int start, int row, const std::string& jobs,
                                                               const std::string& district, int experience,
                                                               int education, const std::string& key,
                                                               int current, int subsiteid,
                                                               const std::string& skill);
    // Spare-time skill offers; `skill` (the search text) is sent only when given.
    std::optional<std::vector<T_Skill>> searchSkillByStart(int start, int row, int subsiteid,
                                                           const std::optional<std::string>& skill);
    // A page of the company list (10 rows); each filter is sent only when given, `start` (the page)
    // only when not 0. Status-0 replies alert at most once in 10 seconds.
    std::optional<std::vector<T_CompanyList>> searchCompanyListByCitycategory(
        const std::optional<std::string>& citycategory, const std::optional<std::string>& trade,
        const std::optional<std::string>& nature, const std::optional<std::string>& scale, int start,
        const std::optional<std::string>& key);
    // Jobs. Empty texts and code 0 mean "any"; `settr` is the publish window in days (0: any).
    std::optional<std::vector<T_ApplyJob>> searchJobByStart(int start, int row, const std::string& jobs,
                                                            const std::string& district,
                                                            const std::string& trade, int settr, int wage,
                                                            int experience, int education,
                                                            const std::string& key, int subsiteid);
    // The jobs near a position (longitude, latitude).
    std::optional<std::vector<T_AddJob>> shakeByMap_x(double map_x, double map_y);
    // The hot search words.
    std::optional<std::vector<std::string>> getHotWord();

    // The rows of the searches, one per element of a reply's "data" (none for anything but an array).
    static std::vector<T_ApplyJob> getJobs(const base::Json& data);
    static std::vector<T_ApplyJob> getApplyJobs(const base::Json& data);
    static std::vector<T_Skill> getSkill(const base::Json& data);
    static std::vector<T_CompanyList> getCompanyNature(const base::Json& data);

    // Forgets the last refused company-list page, as at launch. Main thread only.
    static void resetCompanyListThrottle();

    // ---- Job fairs, news, micro job posts and micro resumes
    // A "data" that is null or of the wrong kind alerts like a refusal, except where said.
    std::optional<std::vector<T_Jobfair>> jobfairByStart(int start, int row, int settr, int subsiteID);
    std::optional<T_Jobfair> jobfairShowByID(int ID);
    std::optional<std::vector<T_News>> newsByStart(int start, int row, int type_id, int subsite);
    std::optional<T_News> newsShowByID(int ID);
    std::optional<std::vector<T_Simple>> simpleZhaoPinByStart(int start, int row, const std::string& key,
                                                              int subsiteid);
    std::optional<std::vector<T_Simple>> SimpleResumeByStart(int start, int row, const std::string& key,
                                                             int subsiteid);
    // Without a record: loads post `ID` (none, silently, when "data" holds no post). With a record:
    // publishes it (`ID` 0) or saves it under `ID`; an empty record then means success. The record's
    // `email` carries the management password, `days` the validity period.
    std::optional<T_AddJob> simpleZhaopinOperationByID(int ID, const std::optional<T_AddJob>& addjob);
    // One micro job post for its page (none, silently, when "data" holds no post).
    std::optional<T_AddJob> simpleZhaopinShowByID(int ID);
    // As simpleZhaopinOperationByID for micro resumes; `tpl` carries the validity period.
    std::optional<T_Resume> simpleResumeOperationByID(int ID, const std::optional<T_Resume>& resume);
    std::optional<T_Resume> simpleResumeShowByID(int ID);

    static std::vector<T_Jobfair> getJobfair(const base::Json& data);
    static std::vector<T_News> getNews(const base::Json& data);
    static std::vector<T_Simple> getSimple(const base::Json& data);
    // A micro job post, a micro resume: "district_cn" and, when given, "/" and "sdistrict_cn".
    static T_AddJob getaddJob(const base::Json& data);
    static T_Resume getResume(const base::Json& data);

    // ---- Feedback, about data and version check
    // Sends feedback of type `infotype` (1 opinion, 2 suggestion, 3 help, 4 complaint); the id the
    // service gave it, 0 on failure.
    int suggestByInfotype(int infotype, const std::string& feedback, const std::string& tel);
    // The about data (`actType` 0) or the version text (any other value).
    std::optional<T_AboutUs> aboutUsByActType(int actType);
    // The newer version the service offers, none when there is none. Never alerts.
    std::optional<std::string> upgrade(const std::string& version);
};
