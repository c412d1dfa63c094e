/*
 * Spreads a resume object over one wide record with separate tables for basic information, job
 * intention and the member's personal data. from() applies the basic table alone; a caller that
 * wants the intention too fills the same record with intentionFields() afterwards, as
 * T_ResumeTotal does.
 */
#include "records/T_Resume.h"

#include "records/Record.h"

Bindings<T_Resume> T_Resume::fields() {
    // The order of entries matters where two members share a field: {"realname": "A", "fullname":
    // "B"} ends with fullname "B", while "realname" alone gives "A". "residence" fills the text
    // residence_cn and leaves the number residence at 0; "photo_display" fills display.
    static constexpr Binding<T_Resume> members[] = {
        {"id", &T_Resume::ID},
        {"uid", &T_Resume::uid},
        {"realname", &T_Resume::fullname},
        {"fullname", &T_Resume::fullname},
        {"sex", &T_Resume::sex},
        {"sex_cn", &T_Resume::sex_cn},
        {"birthdate", &T_Resume::birthdate},
        {"birthday", &T_Resume::birthdate},
        {"age", &T_Resume::age},
        {"education", &T_Resume::education},
        {"education_cn", &T_Resume::education_cn},
        {"major", &T_Resume::major},
        {"major_cn", &T_Resume::major_cn},
        {"experience", &T_Resume::experience},
        {"experience_cn", &T_Resume::experience_cn},
        {"residence", &T_Resume::residence_cn},
        {"telephone", &T_Resume::telephone},
        {"phone", &T_Resume::telephone},
        {"email", &T_Resume::email},
        {"photo", &T_Resume::photo},
        {"photo_img", &T_Resume::photo_img},
        {"photo_display", &T_Resume::display},
        {"refreshtime", &T_Resume::refreshtime},
        {"specialty", &T_Resume::specialty},
        {"tag", &T_Resume::tag},
        {"tag_cn", &T_Resume::tag_cn},
        {"video_url", &T_Resume::video_url},
    };
    return members;
}

Bindings<T_Resume> T_Resume::intentionFields() {
    // "trade", "district_id" and "intention_jobs_id" go to the text fields for joined ids, so
    // "trade": "3,7" is kept whole in tradeIdString and the number trade stays 0. "id", "uid" and
    // "video_url" are in the basic table as well, so a second pass should read the same resume
    // object, or it would replace them with another's.
    static constexpr Binding<T_Resume> members[] = {
        {"id", &T_Resume::ID},
        {"uid", &T_Resume::uid},
        {"current", &T_Resume::current},
        {"current_cn", &T_Resume::current_cn},
        {"nature", &T_Resume::nature},
        {"nature_cn", &T_Resume::nature_cn},
        {"district_id", &T_Resume::districtIdString},
        {"district_cn", &T_Resume::district_cn},
        {"subsite_id", &T_Resume::subsite_id},
        {"district", &T_Resume::district},
        {"sdistrict", &T_Resume::sdistrict},
        {"trade", &T_Resume::tradeIdString},
        {"trade_cn", &T_Resume::trade_cn},
        {"intention_jobs_id", &T_Resume::intention_jobs_id_string},
        {"intention_jobs", &T_Resume::intention_jobs},
        {"wage", &T_Resume::wage},
        {"video_url", &T_Resume::video_url},
        {"wage_cn", &T_Resume::wage_cn},
    };
    return members;
}

Bindings<T_Resume> T_Resume::personalDataFields() {
    // Each field has one member here, so the order of entries doesn't matter. Photo, age, tags and
    // self-evaluation have no entry and keep their values.
    static constexpr Binding<T_Resume> members[] = {
        {"id", &T_Resume::ID},
        {"uid", &T_Resume::uid},
        {"realname", &T_Resume::fullname},
        {"sex", &T_Resume::sex},
        {"sex_cn", &T_Resume::sex_cn},
        {"birthday", &T_Resume::birthdate},
        {"education", &T_Resume::education},
        {"education_cn", &T_Resume::education_cn},
        {"major", &T_Resume::major},
        {"major_cn", &T_Resume::major_cn},
        {"experience", &T_Resume::experience},
        {"experience_cn", &T_Resume::experience_cn},
        {"residence", &T_Resume::residence_cn},
        {"phone", &T_Resume::telephone},
        {"email", &T_Resume::email},
    };
    return members;
}

T_Resume T_Resume::from(const base::Json& object) {
    return record::from(object, fields());
}
