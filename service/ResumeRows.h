#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/Json.h"
#include "service/RequestContext.h"
#include "service/Store.h"

// Pieces shared by the resume, list and workspace operations: the resume objects, the checks of the
// resume forms, the applicant rows of the company lists, small store helpers.
namespace service {

// The sections of resume entries as the store numbers them.
enum class EntrySection { Education = 0, Work = 1, Training = 2 };

// Refused with "简历不存在" unless `pid` is one of the member's resumes.
void requireOwnResume(RequestContext& call, int64_t uid, int64_t pid);

// The resume objects of the replies; the resume must exist.
base::Json resumeBasic(RequestContext& call, int64_t pid);
base::Json resumeIntention(RequestContext& call, int64_t pid);
// The entries of a section, newest start first; the skills, newest first.
base::Json resumeEntries(RequestContext& call, int64_t pid, EntrySection section);
base::Json resumeSkills(RequestContext& call, int64_t pid);

// The basic fields of a resume form, checked in order.
struct BasicFields {
    std::string fullname, sexCn, birthdate, educationCn, majorCn, experienceCn, residence, telephone, email;
    int64_t sex = 0, education = 0, major = 0, experience = 0;
};
BasicFields checkedBasic(RequestContext& call, const char* nameField, const char* phoneField);

// The intention fields, checked in order (the place is checked by the caller).
struct IntentionFields {
    std::string currentCn, natureCn, trade, tradeCn, jobsId, jobs, wageCn, districtCn;
    int64_t current = 0, nature = 0, wage = 0;
};
IntentionFields checkedIntention(RequestContext& call);

// A code of a flat table: refused with `missing` when 0, with `invalid` when unknown; the code and its
// text (as sent, else the table's).
std::pair<int64_t, std::string> checkedCode(RequestContext& call, const char* field, const char* table,
                                            const char* missing, const char* invalid);

// 7-20 characters of digits, "-" and "+".
bool isPhoneNumber(std::string_view text);
// "yyyy-M-d" (one or two digits for month and day) as a valid "yyyy-MM-dd", none otherwise.
std::optional<std::string> dayOf(std::string_view text);

// One number from the store (the first column of the first row, 0 without rows).
int64_t countOf(SQLite::Database& db, const std::string& sql, std::initializer_list<int64_t> params);

// The company (id) of a company member, none without a profile.
std::optional<int64_t> companyIdOf(SQLite::Database& db, int64_t uid);
// Whether the company has applications of the resume to its jobs, or downloaded it.
bool appliedTo(SQLite::Database& db, int64_t resumeId, int64_t companyId);
bool downloadedBy(SQLite::Database& db, int64_t resumeId, int64_t companyId);
// Whether one of the resume's shielding keywords is part of the company's name.
bool shieldedFrom(SQLite::Database& db, int64_t resumeId, int64_t companyId);
// The company follows the resume: one row per company and resume, its time renewed.
void follow(RequestContext& call, int64_t companyId, int64_t resumeId);

// The columns an applicant row is built from, selected from resume r (alias) after the row's own id,
// job id, job name, look flag, reply flag, reply text and time.
extern const char* const kApplicantColumns;
// The applicant row of the company lists with its own date key.
base::Json applicantRow(RequestContext& call, SQLite::Statement& row, const char* dateKey,
                        const char* secondDateKey = nullptr);

}  // namespace service
