#pragma once
#include "base/MainThreadWait.h"

// The requests that screens send on the main thread on purpose: short exchanges that the person has
// just asked for and waits on, where the screen has nothing else to show meanwhile. Every other
// request runs off the main thread; a debug build reports one that does not (base/MainThreadWait.h),
// and the screen tests fail on such a report. This list is the whole allowance: a new case is added
// here, named, not granted in place.
enum class MainThreadRequest {
    SmsCode,             // an SMS code asked for with the "get code" button
    ResumeTitleSave,     // the title of a resume saved from its overview
    SectionEntryDelete,  // one entry of a resume section deleted from its list
    CompanyLogout,       // the company centre's logout
    PersonLogout,        // the member centre's logout
};

// What the case is called in a report.
const char* nameOf(MainThreadRequest which);

// While it lives, the blocking requests of this thread are the named case of the list.
class AllowMainThreadRequest {
  public:
    explicit AllowMainThreadRequest(MainThreadRequest which) : allow_(nameOf(which)) {}

  private:
    base::AllowMainThreadWait allow_;
};
