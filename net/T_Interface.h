#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "net/Outcome.h"
#include "net/Request.h"
#include "records/T_ApplyJob.h"
#include "records/T_CareMe.h"
#include "records/T_Collection.h"
#include "records/T_Education.h"
#include "records/T_Interview.h"
#include "records/T_Pms.h"
#include "records/T_Resume.h"
#include "records/T_ResumeComplete.h"
#include "records/T_ResumeList.h"
#include "records/T_ResumeTotal.h"
#include "records/T_ShieldCompany.h"
#include "records/T_Skill.h"
#include "records/T_Training.h"
#include "records/T_User.h"
#include "records/T_UserCenter.h"
#include "records/T_Verify.h"
#include "records/T_Work.h"
#include "records/T_category.h"

// Requests of persons: account, resumes and their sections, applications, favourites.
class T_Interface : public Request {
  public:
    // ---- Person account
    // Login by user name and password when both are given (even empty), else by mobile number and
    // SMS code when a code is given, else a request for an SMS code to the mobile number; the
    // device's registration id goes along when one is stored. The member read from the reply, its
    // `userpwd` set to the password (empty after an SMS login); for the code request the record only
    // tells success. None (after the alert) on failure.
    std::optional<T_User> loginByUsername(const std::optional<std::string>& username,
                                          const std::optional<std::string>& password,
                                          const std::optional<std::string>& mobile,
                                          const std::optional<std::string>& veritycode);
    // Login by the id of an outside account; the reply's `userpwd` is kept.
    // `accessKey`, the member's access key from its outside login, proves the id (sent as `userpwd`).
    std::optional<T_User> loginByOPenID(const std::string& openId, const std::string& accessKey = "");
    // True when the status is not 0; status 0 alerts.
    bool loginOutByUsername(const std::string& username, const std::string& password);
    bool editPasswordByUsername(const std::string& username, const std::string& userpwd,
                                const std::string& oldPwd, const std::string& pwdOne,
                                const std::string& pwdTwo);
    // Neither mobile number nor code: reads the verification state. A code alone: verifies it. A
    // mobile number alone: sends a code to it. The record is read for the state only and is empty
    // otherwise (it tells success). None (after the alert) on status 0.
    std::optional<T_Verify> personalVerifyByUsername(const std::string& username, const std::string& userpwd,
                                                     const std::optional<std::string>& mobile,
                                                     const std::optional<std::string>& verifycode);
    // The member centre's counters. None after the alert on status 0; none silently without data.
    std::optional<T_UserCenter> getUserCenterInfByUser(const T_User& user);

    // ---- Resume record and base information
    // Creates a resume from the two creation steps: the new resume's id, 0 when nothing was created
    // (status 0 alerts).
    int createUsername(const std::string& username, const std::string& userpwd, const T_Resume& resume);
    // The member's saved personal data, to prefill a new resume. None (after the alert) on status 0;
    // none silently without data.
    std::optional<T_Resume> getResumeByUsername(const std::string& username, const std::string& userpwd);
    // The member's own personal data: read without a record, saved with one. A save gives an empty
    // record when the service took it and none (after the alert with the service's message) when it
    // refused; a read gives none silently on status 0 or without data. `outcome`, when given, tells a
    // read the service answered without data (done: nothing stored) from a refusal and a missing reply.
    std::optional<T_Resume> personalUserInfo(const std::string& username, const std::string& userpwd,
                                             const std::optional<T_Resume>& resume,
                                             Outcome* outcome = nullptr);
    // The basic information of one resume, read or saved as personalUserInfo() does.
    std::optional<T_Resume> resumeUserInfo(const std::string& username, const std::string& userpwd, int pid,
                                           const std::optional<T_Resume>& resume, Outcome* outcome = nullptr);
    // A new record of the basic information of one resume object.
    static T_Resume getResume(const base::Json& object);
    // The job intention of one resume object read into `resume` (a new record when none); fields
    // whose members are missing keep their values.
    static T_Resume getIntention(const base::Json& object, std::optional<T_Resume> resume);

    // ---- Resume sections
    // Which sections of a resume are filled, with its title and completeness. None after the alert
    // on status 0; none silently without data.
    std::optional<T_ResumeComplete> personalResumeEditResumeByUsername(const std::string& username,
                                                                       const std::string& userpwd, int pid);
    // The self-evaluation: read without a text (a record with `ID`, `uid` and `specialty`), saved
    // with one (an empty record when saved). A refused save alerts the service's message; a refused
    // read is silent; both give none.
    std::optional<T_Resume> PersonalSpecialtyByUsername(const std::string& username,
                                                        const std::string& userpwd, int pid,
                                                        const std::optional<std::string>& specialty);
    // The self-evaluation saved: done, refused (with the service's message, for the caller to show) or
    // no reply (the transport has alerted). Shows nothing itself.
    Outcome savePersonalSpecialty(const std::string& username, const std::string& userpwd, int pid,
                                  const std::string& specialty);
    // The title: read without a text, saved with one (the empty text when saved); failures as above.
    std::optional<std::string> resumeTitleByUsername(const std::string& username, const std::string& userpwd,
                                                     int pid, const std::optional<std::string>& title);
    // The job intention: read without a record, saved with one (an empty record when saved);
    // failures as above.
    std::optional<T_Resume> resumeIntentionByUsername(const std::string& username, const std::string& userpwd,
                                                      int pid, const std::optional<T_Resume>& resume);

    // What a section request gives: done (with the section's entries when it listed them), refused
    // (status 0 or no data, with the service's message for the caller to show), or no reply. The
    // requests show nothing themselves.
    template <class Entry>
    struct SectionEntries {
        Outcome outcome;
        std::vector<Entry> entries;
        explicit operator bool() const { return static_cast<bool>(outcome); }
    };
    // One request per section entry, its act chosen from the entry: an entry with a start time is
    // added (no id) or saved (an id); one without is deleted (an id) or, like no entry at all, the
    // section is listed.
    SectionEntries<T_Education> resumeEducationByUsername(const std::string& username,
                                                          const std::string& userpwd, int pid,
                                                          const std::optional<T_Education>& entry);
    SectionEntries<T_Work> resumeWorkByUsername(const std::string& username, const std::string& userpwd,
                                                int pid, const std::optional<T_Work>& entry);
    SectionEntries<T_Training> resumeTrainByUsername(const std::string& username, const std::string& userpwd,
                                                     int pid, const std::optional<T_Training>& entry);
    // The same for the spare-time skills, where a skill with a name (an empty one too) is added or
    // saved; the current branch site goes along.
    SectionEntries<T_Skill> resumeUserLeisureSkillByUsername(const std::string& username,
                                                             const std::string& userpwd, int pid,
                                                             const std::optional<T_Skill>& skill);
    // The entries of a section array, in order (an element that is no object gives an empty entry).
    static std::vector<T_Education> getEducationArray(const base::Json& array);
    static std::vector<T_Work> getWorkArray(const base::Json& array);
    static std::vector<T_Training> getTrainArray(const base::Json& array);
    static std::vector<T_Skill> getLeisureSkillArray(const base::Json& array);

    // ---- Resume display and uploads
    // A whole resume for the previews; no member is sent. None after the alert on status 0; none
    // silently without data.
    std::optional<T_ResumeTotal> resumeShowByPid(int pid);
    // Uploads the recorded video of a resume (`reupLoading`: it replaces one on the service).
    // Without a user name or password nothing is sent. True when the service took it; a refusal, an
    // expired session that could not be renewed and missing member data alert and give false.
    bool personalPhotoByUsername(const std::string& username, const std::string& userpwd, int pid,
                                 const std::filesystem::path& video, bool reupLoading);
    // Uploads the member's avatar (pid below 1) or a resume's photo (`image`: the picture encoded as
    // PNG); results as for the video.
    bool personalPhotoByUsername(const std::string& username, const std::string& userpwd, int pid,
                                 const std::string& image);

    // ---- Resume list
    // The member's own resumes with their counters; none when the status is 0 or there are no rows
    // (silent). `outcome`, when given, tells a list the service gave without rows (done) from a
    // refusal and from a missing reply.
    std::optional<std::vector<T_ResumeList>> personalResumeListByUsername(const std::string& username,
                                                                          const std::string& password,
                                                                          Outcome* outcome = nullptr);
    // Renews a resume's refresh time. Done only on status 1; any other status is a refusal carrying
    // the service's message (for the caller to show); no reply after the transport's alert.
    Outcome resumeRefreshByUsername(const std::string& username, const std::string& userpwd, int pid);
    // display > 0 sets the visibility (1 public, 2 private) and gives it back; display <= 0 reads it.
    // 0 on failure; status 0 alerts.
    int resumeSetDisplayByUsername(const std::string& username, const std::string& userpwd, int pid,
                                   int display);
    // True when the status is not 0 (silent).
    bool resumeDeleteByUsername(const std::string& username, const std::string& userpwd, int pid);
    // The company names a resume is hidden from. No entry lists them (none when there are none); an
    // entry with a keyword and no id adds it; any other entry deletes the stored entry of its id.
    // Adding and deleting give an empty list when done. None on status 0 (silent). `outcome`, when
    // given, tells a list the service gave without rows (done) from a refusal and a missing reply.
    std::optional<std::vector<T_ShieldCompany>> resumeShieldCompanyByUsername(
        const std::string& username, const std::string& userpwd, int pid,
        const std::optional<T_ShieldCompany>& entry, Outcome* outcome = nullptr);

    // ---- Person lists
    // Pages of the person's lists: `start` rows already held, `row` rows asked for. An empty list for
    // an empty page; none when the status is 0 or "data" is no array (silent).
    std::optional<std::vector<T_ApplyJob>> resumeApplyJobsByUsername(const std::string& username,
                                                                     const std::string& userpwd, int pid,
                                                                     int start, int row);
    std::optional<std::vector<T_CareMe>> resumeAttentionMeByUsername(const std::string& username,
                                                                     const std::string& userpwd, int pid,
                                                                     int start, int row);
    std::optional<std::vector<T_Interview>> resumeInterviewByUsername(const std::string& username,
                                                                      const std::string& userpwd, int pid,
                                                                      int start, int row);
    std::optional<std::vector<T_Collection>> resumeFavoritesByUsername(const std::string& username,
                                                                       const std::string& userpwd, int start,
                                                                       int row);
    // pmid 0 lists a page of site messages; a positive pmid deletes that message and gives an empty
    // list when done.
    std::optional<std::vector<T_Pms>> pmsByUsername(const std::string& username, const std::string& userpwd,
                                                    int start, int row, int pmid);
    // One message, whatever the status (fields the reply lacks stay empty); none without a reply.
    std::optional<T_Pms> pmsDetailByUsername(const std::string& username, const std::string& userpwd,
                                             int pmid);

    // ---- Code tables
    // One level of a code table: the children of `parentid` (0: the top level). None when the status
    // is 0 or there are no rows (silent). `outcome`, when given, tells a level the service gave without
    // rows (done) from a refusal and from a missing reply.
    std::optional<std::vector<T_category>> classify(const std::string& categorytype, int parentid,
                                                    Outcome* outcome = nullptr);
    // The branch sites as code-table rows; none (after the alert) on status 0.
    std::optional<std::vector<T_category>> getSubSite();
};
