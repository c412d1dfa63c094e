#pragma once
#include "base/MainThreadWait.h"

// The requests that screens send on the main thread on purpose: short exchanges that the person has
// just asked for and waits on, where the screen has nothing else to show meanwhile. They stay off the
// road of frame/ScreenLoad.h because the screen acts on the answer before it takes another touch: no
// second tap can send the request again while the first is under way. Every other request runs off
// the main thread; a debug build reports one that does not (base/MainThreadWait.h), and the screen
// tests fail on such a report. This list is the whole allowance: a new case is added here, named, not
// granted in place.
enum class MainThreadRequest {
    // An SMS code asked for with the "get code" button: its countdown starts on the answer.
    SmsCode,
    // A resume's title saved from its overview: a refusal puts the old title back.
    ResumeTitleSave,
    // One entry of a resume section deleted from its list: the row goes on the answer.
    SectionEntryDelete,
    // The company centre's logout: the login screen takes its place on the answer.
    CompanyLogout,
    // The member centre's logout: the login screen takes its place on the answer.
    PersonLogout,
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
