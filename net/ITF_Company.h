#pragma once
#include <optional>
#include <string>
#include <vector>

#include "net/Outcome.h"
#include "net/Request.h"
#include "records/T_AddJob.h"
#include "records/T_ApplyJob.h"
#include "records/T_Company.h"
#include "records/T_CompanyCenter.h"
#include "records/T_User.h"
#include "records/T_Verify.h"
#include "records/T_category.h"

// Requests of companies: account, profile, jobs, resume search and the resumes they receive.
class ITF_Company : public Request {
  public:
    // ---- Company account and profile
    // The profile: without a company "get" reads it; with one its fields are sent with "add" (ID
    // below 1, the first profile) or "save", and an empty record tells success. Status 0: alert.
    // `outcome`, when given, tells a refusal from a missing reply.
    std::optional<T_Company> companyProfileByUser(const T_User& user, const std::optional<T_Company>& company,
                                                  Outcome* outcome = nullptr);
    // The company centre's summary and counters. Status 0: alert; no data object: none.
    std::optional<T_CompanyCenter> getCompanyCenterInfoByUser(const T_User& user);
    // The company's mobile verification: neither argument "get" (the current state in `mobile` and
    // `mobile_audit`), only the code "verify_code", only the number "send_code", both no act. The
    // other acts give an empty record on success. Status 0: alert.
    std::optional<T_Verify> companyVerifyByUsername(const std::string& username, const std::string& userpwd,
                                                    const std::optional<std::string>& mobile,
                                                    const std::optional<std::string>& verifycode);
    // Sends the three passwords unchanged. Status 0: alert.
    bool editPasswordByUser(const T_User& user, const std::string& oldPwd, const std::string& pwdOne,
                            const std::string& pwdTwo);
    // Uploads the logo (PNG bytes). Done or refused with the service's message, no alert of its own;
    // an empty user name or password sends nothing and is refused.
    Outcome companyPhotoByUsername(const std::string& username, const std::string& userpwd,
                                   const std::string& image);
    // Status 0: alert.
    bool loginOutByUsername(const std::string& username, const std::string& password);
    // Logins (the person's logins serve both kinds of member): by user name and password when both are
    // given, else by SMS code when the code is given, else asks for a code. `userpwd` of the result is
    // the password argument (empty without one). Nothing is stored. Status 0: alert.
    std::optional<T_User> loginByUsername(const std::optional<std::string>& username,
                                          const std::optional<std::string>& password,
                                          const std::optional<std::string>& mobile,
                                          const std::optional<std::string>& veritycode);
    // `accessKey`, the member's access key from its outside login, proves the id (sent as `userpwd`).
    std::optional<T_User> loginByOPenID(const std::string& openId, const std::string& accessKey = "");
    // A company object; none when it is no object.
    static std::optional<T_Company> getCompany(const base::Json& company);

    // ---- Job publishing and display
    // Without a job: the publishing mode ("add"); with one: publishes it ("save") and gives the new
    // job's id. 0 on failure (status 0 alerts).
    int companyAddJobsByUser(const T_User& user, const std::optional<T_AddJob>& job);
    // The company's own jobs (silent).
    std::optional<std::vector<T_AddJob>> jobListByUser(const T_User& user, int start, int row);
    // Without a job: loads job `jid` for editing; with one: saves it under its own ID (`jid` is not
    // sent). Status 0 or no data object: alert.
    std::optional<T_AddJob> editJobsByUser(const T_User& user, int jid, const std::optional<T_AddJob>& job);
    // A job's page. Status 0 or no data object: alert.
    std::optional<T_AddJob> jobsShowByID(int id);
    // The company behind a job. Status 0 or no data object: alert.
    std::optional<T_Company> companyShowByID(int id, int jid);
    // A company's jobs; each row's `demo` holds the reply's "total" (silent).
    std::optional<std::vector<T_AddJob>> companyJobListByID(int id, int jid, int start, int row);
    // The service's message about the refresh; none on failure or without a message (silent).
    std::optional<std::string> refreshJobByUser(const T_User& user, int jid);
    // Status 0: alert.
    bool deleteJobsBy(const T_User& user, int jid);
    // A job object; none when it is no object.
    static std::optional<T_AddJob> getJob(const base::Json& job);

    // ---- Applications and resume lists
    // The lists below are silent: none on status 0 or when data is no array.
    // The applications received for one job.
    std::optional<std::vector<T_ApplyJob>> jobsApplyByUser(const T_User& user, int jid, int start, int row);
    // The applications received for all jobs; each filter is 0 when not chosen.
    std::optional<std::vector<T_ApplyJob>> allJobsApplyByUser(const T_User& user, int start, int row, int jid,
                                                              int remarkid, int experience);
    // The entries of the applications' filter menus: kind 0 the company's jobs, any other kind the
    // remark options.
    std::optional<std::vector<T_category>> auditJobByUser(const T_User& user, int acttype);
    // Resumes downloaded, interview invitations sent, resumes saved.
    std::optional<std::vector<T_ApplyJob>> downResumeByUser(const T_User& user, int start, int row);
    std::optional<std::vector<T_ApplyJob>> interviewByUser(const T_User& user, int start, int row);
    std::optional<std::vector<T_ApplyJob>> favoritesByUser(const T_User& user, int start, int row);
    // The rows of the filtered applications and of the three lists above (empty when data is no
    // array).
    static std::vector<T_ApplyJob> getApplyJobs(const base::Json& data);

    // ---- Code tables
    // One level of a code table: the children of `parentid` (0: the top level). None when the status
    // is 0 or there are no rows (silent). `outcome`, when given, tells a level the service gave without
    // rows (done) from a refusal and from a missing reply.
    std::optional<std::vector<T_category>> classify(const std::string& categorytype, int parentid,
                                                    Outcome* outcome = nullptr);

  private:
    // getCompany() and getJob() of a reply's data, read in place.
    static std::optional<T_Company> companyOf(const Reply& reply);
    static std::optional<T_AddJob> jobOf(const Reply& reply);
};
