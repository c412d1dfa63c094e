#pragma once
#include <string>
#include <vector>

#include "records/T_AddJob.h"

// What a screen made by its class name takes from the screen that opens it. A screen that opens one of
// another folder through ui::ClassRegistry looks for these on what it got, so the two folders need
// not know each other's classes (a test's stub of the screen takes them too):
//
//   auto preview = ui::ClassRegistry::make("Preview1ViewController");
//   if (auto* entry = dynamic_cast<frame::ResumeShowEntry*>(preview.get())) entry->setPid(17);
namespace frame {

// The job page: the job to show; set before the push.
class JobPageEntry {
  public:
    virtual ~JobPageEntry() = default;
    virtual void initWithJid(int jid) = 0;
};

// The company page: a job id and the company to show; set before the push.
class CompanyPageEntry {
  public:
    virtual ~CompanyPageEntry() = default;
    virtual void setJid(int jid) = 0;
    virtual void setCompanyId(int companyId) = 0;
};

// The login screen opened by an action that needs a member: 1 closes it after the login.
class LoginEntry {
  public:
    virtual ~LoginEntry() = default;
    virtual void setSign(int sign) = 0;
};

// A person's preview of one resume: the resume to show, set once pushed, which starts its load.
class ResumeShowEntry {
  public:
    virtual ~ResumeShowEntry() = default;
    virtual void setPid(int pid) = 0;
};

// A company's view of one resume: the job it was sent for (before the push), then, once pushed, its
// bar title and the resume, which starts its load.
class ResumePreviewEntry {
  public:
    virtual ~ResumePreviewEntry() = default;
    virtual void setJid(int jid) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setPid(int pid) = 0;
};

// A list of member records of one kind (for one resume, when the kind needs one); set before the push.
class RecordListEntry {
  public:
    virtual ~RecordListEntry() = default;
    virtual void setType(int type, int pid) = 0;
};

// The plain job list: the jobs to show (none: the empty list); set before the push.
class JobListEntry {
  public:
    virtual ~JobListEntry() = default;
    virtual void setDataSource(const std::vector<T_AddJob>& jobs) = 0;
};

// The entries of one section of a resume (type 3 spare-time skills, 4 work, 6 education, 7 training);
// set before the push.
class ResumeSectionEntry {
  public:
    virtual ~ResumeSectionEntry() = default;
    virtual void setPid(int pid, int type) = 0;
};

// The list of the jobs tab opened as a result list (a company's resume search, its received
// applications); everything before the push.
class ResultListEntry {
  public:
    virtual ~ResultListEntry() = default;
    // A keyword search: the list starts as the resume list (the keyword comes again with a preset).
    virtual void initWithString(const std::string& keyword) = 0;
    // 2 gives the resume list, 1 the applications list; other values leave the kind.
    virtual void setType(int type) = 0;
    // The filters of the resume list and of the job list.
    virtual void setDistrictAndJobs(const std::string& district, const std::string& jobs, int experience,
                                    int education, const std::string& key) = 0;
    virtual void setDistrictAndTrade(const std::string& district, const std::string& trade,
                                     const std::string& jobs, const std::string& publishTime,
                                     const std::string& key) = 0;
};

// A member screen that serves both kinds of member (phone verification, password change): 0 a
// person, any other a company; before the push.
class MemberKindEntry {
  public:
    virtual ~MemberKindEntry() = default;
    virtual void setType(int type) = 0;
};

// The companies one resume is hidden from: the resume; before the push.
class ShieldListEntry {
  public:
    virtual ~ShieldListEntry() = default;
    virtual void setPid(int pid) = 0;
};

// A micro resume's page: the notice to show; set before the push.
class MicroResumeEntry {
  public:
    virtual ~MicroResumeEntry() = default;
    virtual void setMID(int mid) = 0;
};

}  // namespace frame
