/*
 * Holds the member tables for two lists that share one row type. The same field can have a
 * different key in each, so a list must be read with its own table.
 */
#include "records/T_ApplyJob.h"

Bindings<T_ApplyJob> T_ApplyJob::appliedJobs() {
    static constexpr Binding<T_ApplyJob> keys[] = {
        {"did", &T_ApplyJob::did},
        {"resume_id", &T_ApplyJob::resume_id},
        {"personal_uid", &T_ApplyJob::personal_uid},
        {"jobs_id", &T_ApplyJob::jobs_id},
        {"personal_look", &T_ApplyJob::personal_look},
        {"is_reply", &T_ApplyJob::is_reply},
        {"apply_addtime", &T_ApplyJob::apply_addtime},
        {"jobs_name", &T_ApplyJob::jobs_name},
        {"company_name", &T_ApplyJob::companyname},
        {"reply_status", &T_ApplyJob::replay_status},
    };
    return keys;
}

// Here "id" fills resume_id, not did: {"id": 7, "title": "Cook"} gives resume_id 7, fullname
// "Cook" and did 0.
Bindings<T_ApplyJob> T_ApplyJob::resumeChoices() {
    static constexpr Binding<T_ApplyJob> keys[] = {
        {"id", &T_ApplyJob::resume_id},
        {"title", &T_ApplyJob::fullname},
    };
    return keys;
}
