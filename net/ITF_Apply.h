#pragma once
#include <optional>
#include <string>
#include <vector>

#include "net/Request.h"
#include "records/T_Ads.h"
#include "records/T_ApplyJob.h"
#include "records/T_MapJob.h"
#include "records/T_User.h"
#include "records/T_Verify.h"
#include "records/T_indexComPany.h"
#include "records/T_indexVideoList.h"

// Applications, registration, outside-account login and the home page.
class ITF_Apply : public Request {
  public:
    // ---- Applications and favourites
    // Every action alerts with the service's message on status 0.

    // Applying takes two calls: with a job id or resume id below 1 it lists the member's resumes to
    // choose from (`resume_id` and the title in `fullname`; none when there are none); with both it
    // applies and gives an empty list when done.
    std::optional<std::vector<T_ApplyJob>> applyJobByUser(const T_User& user, int jid, int rid);
    // The id of the entry the service made (greater than 0 when done); 0 on failure.
    int collectJobByUser(const T_User& user, int jid);
    int downloadResumeByUser(const T_User& user, int rid);
    int collectResumeByUser(const T_User& user, int rid);
    // A company's remark on an application (codes 1 "合适", 2 "不合适", 3 "待定", 4 "未接通"): the
    // stored remark code, 0 on failure.
    int companyReplyByUser(const T_User& user, int pid, int jid, int replyId, const std::string& replyIdCn);

    // ---- Registration and outside-account login
    // Member kinds: 1 company, 2 person. The registrations and the outside-account login end with the
    // device fields when a device id is stored. Each alerts with the service's message on status 0.

    // The new member's `ID`, `username` and `utype`.
    std::optional<T_User> emailRegisterByType(int utype, const std::string& username,
                                              const std::string& email, const std::string& pwd,
                                              const std::string& pwdtwo);
    std::optional<T_User> phoneRegisterByType(int utype, const std::string& verifycode,
                                              const std::string& mobile, const std::string& pwd);
    // Asks the service to text a code to the number: the code sent (`rand`), its time and the number.
    std::optional<T_Verify> sendCodeByType(int utype, const std::string& mobile);
    // One step of resetting a forgotten password, by e-mail (channel not 0) or mobile (0); an empty
    // text is one not given. An address and no new password asks for a code; else a code checks it;
    // else both passwords and the address set the new password.
    bool setPwdByType(int channel, const std::string& phone, const std::string& code, const std::string& pwd,
                      const std::string& pwd_two);

    enum AgencyKind { QQ = 0, Weibo = 1, Taobao = 2 };
    // Login through an outside account (`type` an AgencyKind; `uid` its open id): a plain login when
    // utype is 0 and the user name is empty, else binding to an existing member (`idold`) or
    // registering a new one. A record without `username` when the account is not bound to a member yet.
    // Without an open id, or for an unknown kind, nothing is sent: an alert and none. `accessToken`, the
    // token the outside account's login kit handed over, proves the id (sent as `access_token` when
    // given); a member's record carries its access key in `userpwd`, the proof of its later logins by
    // open id.
    std::optional<T_User> connectAgencyBytype(int type, const std::string& uid, const std::string& nick,
                                              bool idold, int utype, const std::string& userpwd,
                                              const std::string& email, const std::string& mobile,
                                              const std::string& username,
                                              const std::string& accessToken = "");
    // The Weibo user of an authorisation: its numeric id as text in `userpwd`, its nickname in
    // `username` (each empty when the answer lacks it); none without a readable answer.
    std::optional<T_User> getSinaUserInfoByToken(const std::string& token, const std::string& uid);

    // ---- Home page, ads and map search
    // Each alerts with the service's message on status 0.

    // The welcome ad of a branch site.
    std::optional<T_Ads> getAds(int subsiteId);

    // The home page lists, in reply order and as long as the reply makes them.
    struct Home {
        std::vector<std::string> ad_list;  // ad picture addresses
        std::vector<T_indexVideoList> video_list;
        std::vector<T_indexComPany> company_List;
        bool operator==(const Home&) const = default;
    };
    // Also stores the reply's first branch site when none is stored yet.
    std::optional<Home> getIndexfocus(int subsiteId);
    // True when `list` is an array with at least one element.
    static bool adjustArrCount(const base::Json& list);

    // Jobs around a point; `jobs` (a job-category path) and `trade` (an industry code) may be empty,
    // `settr` is the publication window in days (0: any).
    std::optional<std::vector<T_MapJob>> mapSearchByLat(float lat, float lon, const std::string& jobs,
                                                        const std::string& trade, int settr, int distance);
};
