/*
 * Reads an interview invitation row through one table that from() passes to the shared reader.
 */
#include "records/T_Interview.h"

#include "records/Record.h"

Bindings<T_Interview> T_Interview::fields() {
    // The invitation, resume, job and company each have their own id; "did" is the invitation's,
    // not the job's.
    static constexpr Binding<T_Interview> members[] = {
        {"did", &T_Interview::did},
        {"resume_id", &T_Interview::resume_id},
        {"jobs_id", &T_Interview::jobs_id},
        {"company_id", &T_Interview::company_id},
        {"jobs_name", &T_Interview::jobs_name},
        {"interview_addtime", &T_Interview::interview_addtime},
        {"company_name", &T_Interview::company_name},
    };
    return members;
}

T_Interview T_Interview::from(const base::Json& data) {
    return record::from(data, fields());
}
