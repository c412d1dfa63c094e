/*
 * Reads a row of the member's own resumes, texts and counters, through one table.
 */
#include "records/T_ResumeList.h"

#include "records/Record.h"

Bindings<T_ResumeList> T_ResumeList::fields() {
    // photo_display and nun have no entry, so they are still 0 after from(). "display" does have
    // one and fills the field that tells public from private.
    static constexpr Binding<T_ResumeList> members[] = {
        {"id", &T_ResumeList::ID},
        {"uid", &T_ResumeList::uid},
        {"display", &T_ResumeList::display},
        {"photo", &T_ResumeList::photo},
        {"countapply", &T_ResumeList::countapply},
        {"countattention", &T_ResumeList::countattention},
        {"countinterview", &T_ResumeList::countinterview},
        {"title", &T_ResumeList::title},
        {"refreshtime", &T_ResumeList::refreshtime},
        {"addtime", &T_ResumeList::addtime},
        {"photo_img", &T_ResumeList::photo_img},
    };
    return members;
}

T_ResumeList T_ResumeList::from(const base::Json& data) {
    return record::from(data, fields());
}
