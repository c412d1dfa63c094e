/*
 * Reads a resume's section overview through one table that from() passes to the shared reader.
 */
#include "records/T_ResumeComplete.h"

#include "records/Record.h"

Bindings<T_ResumeComplete> T_ResumeComplete::fields() {
    // "education", "work", "training" and "skill" are yes-or-no flags here, whereas T_ResumeTotal
    // reads members of the same names as entry lists. "video" is the flag and "video_url" the
    // address, each filled on its own. The quoted "complete_percent" must keep its spelling,
    // although the field's differs.
    static constexpr Binding<T_ResumeComplete> members[] = {
        {"id", &T_ResumeComplete::ID},
        {"uid", &T_ResumeComplete::uid},
        {"title", &T_ResumeComplete::title},
        {"refreshtime", &T_ResumeComplete::refreshtime},
        {"complete_percent", &T_ResumeComplete::complete_precent},
        {"photo", &T_ResumeComplete::photo},
        {"photo_img", &T_ResumeComplete::photo_img},
        {"info", &T_ResumeComplete::info},
        {"hope", &T_ResumeComplete::hope},
        {"specialty", &T_ResumeComplete::specialty},
        {"education", &T_ResumeComplete::education},
        {"work", &T_ResumeComplete::work},
        {"training", &T_ResumeComplete::training},
        {"skill", &T_ResumeComplete::skill},
        {"video", &T_ResumeComplete::video},
        {"video_url", &T_ResumeComplete::videos_URL},
    };
    return members;
}

T_ResumeComplete T_ResumeComplete::from(const base::Json& object) {
    return record::from(object, fields());
}
