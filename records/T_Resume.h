#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// One resume's basic information and job intention, carried between the service and the resume
// screens; micro resumes (short public notices) are read into it too. Codes are ids of the service's
// code tables; a `_cn` field holds the display text of the coded field of the same stem. The pickers'
// multiple choices are kept as their ids joined by "," (`tradeIdString`, `intention_jobs_id_string`,
// `districtIdString`) beside their names joined by "," (`trade_cn`, `intention_jobs`, `district_cn`).
struct T_Resume {
    int32_t ID = 0;
    int32_t subsite_id = 0;
    int32_t uid = 0;
    int32_t display = 0;
    int32_t display_name = 0;
    int32_t audit = 0;
    std::string title;
    std::string fullname;
    int32_t sex = 0;  // 1 male, 2 female; kept by the forms, never sent
    std::string sex_cn;
    int32_t nature = 0;
    std::string nature_cn;
    int32_t trade = 0;
    std::string trade_cn;
    std::string tradeIdString;
    std::string birthdate;  // "yyyy-MM-dd" from the forms, as received otherwise
    int32_t age = 0;
    int32_t residence = 0;  // kept by the forms only
    std::string residence_cn;
    int32_t height = 0;
    int32_t marriage = 0;
    std::string marriage_cn;
    int32_t experience = 0;
    std::string experience_cn;
    int32_t district = 0;
    std::string district_cn;
    int32_t sdistrict = 0;
    std::string districtIdString;
    int32_t wage = 0;
    std::string wage_cn;
    int32_t householdaddress = 0;
    std::string householdaddress_cn;
    int32_t education = 0;
    std::string education_cn;
    int32_t major = 0;
    std::string major_cn;
    int32_t current = 0;
    std::string current_cn;
    std::string tag;
    std::string tag_cn;
    std::string telephone;
    std::string email;
    int32_t email_notify = 0;
    int32_t intention_jobs_id = 0;
    std::string intention_jobs;
    std::string intention_jobs_id_string;
    std::string specialty;  // the self-evaluation
    int32_t photo = 0;
    std::string photo_img;
    std::string photo_audit;
    std::string addtime;
    std::string refreshtime;
    int32_t entrust = 0;
    int32_t talent = 0;
    int32_t level = 0;
    int32_t complete_percent = 0;
    int32_t key = 0;
    int32_t click = 0;
    int32_t tpl = 0;  // micro resumes: the validity or extension in days
    int32_t demo = 0;
    std::string skill_name;
    std::string skill_desc;
    std::string video_url;

    // The basic information of a resume object, in reading order: where two members fill one field
    // ("realname" then "fullname", "birthdate" then "birthday", "telephone" then "phone") the later
    // one wins when both are there.
    static Bindings<T_Resume> fields();
    // The job intention of a resume object; fields whose members are missing keep their values, so
    // a record read with fields() first keeps its basic information.
    static Bindings<T_Resume> intentionFields();
    // The member's own personal data, which the service spells its own way ("realname", "birthday",
    // "phone").
    static Bindings<T_Resume> personalDataFields();

    static T_Resume from(const base::Json& object);

    bool operator==(const T_Resume&) const = default;
};
