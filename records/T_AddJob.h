#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// One job posting, shared by the employer's job forms, the job pages and lists, the shake search and
// the micro job posts (each of which reads it with its own member names).
struct T_AddJob {
    int32_t ID = 0;
    int32_t uid = 0;
    int32_t click = 0;        // how often the job was viewed
    int32_t countresume = 0;  // applications received
    int32_t subsite_id = 0;   // branch site of the job
    int32_t company_id = 0;
    std::string companyname;
    int32_t add_mode = 0;     // the service's publishing mode
    std::string olddeadline;  // the current deadline as received, sent back unchanged on an edit
    int32_t days = 0;         // validity in days
    std::string jobs_name;
    int32_t nature = 0;
    std::string nature_cn;
    int32_t topclass = 0;  // job category, three levels
    int32_t category = 0;
    int32_t subclass = 0;
    std::string category_cn;
    int32_t amount = 0;  // people wanted
    int32_t district = 0;
    int32_t sdistrict = 0;
    std::string district_cn;
    int32_t wage = 0;
    std::string wage_cn;
    int32_t education = 0;
    std::string education_cn;
    int32_t experience = 0;
    std::string experience_cn;
    std::string contents;
    std::string contact;
    std::string telephone;
    std::string email;  // a micro job post keeps its management password here
    std::string addtime;
    std::string refreshtime;
    int32_t demo = 0;  // a free number (the company job list's total, the micro post's flag)
    double lat = 0;
    double lon = 0;
    int32_t companyAudit = 0;  // greater than 0: a certified company

    // The members of a job object read from the object itself: "id", "uid", "jobs_name",
    // "company_id", "companyname", "click", the codes and their texts, "contents", "add_mode",
    // "deadline" (olddeadline), "deadline_days" (days), "countresume", "subsite_id" and "addtime"
    // (the day it was published, as sent).
    static Bindings<T_AddJob> fields();
    // The contact members, read from the job object's "contact" member when that is an object and
    // from the job object otherwise: "contact", "telephone", "email", "map_x" (lon), "map_y" (lat),
    // "company_audit".
    static Bindings<T_AddJob> contactFields();
    // A job object read by both tables.
    static T_AddJob from(const base::Json& job);
    static T_AddJob from(const base::JsonValue& job);  // the same, read in place

    bool operator==(const T_AddJob&) const = default;
};
