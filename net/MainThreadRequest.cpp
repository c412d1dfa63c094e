/*
 * Supplies the fixed text that names a listed request in the reports on main-thread waits.
 */
#include "net/MainThreadRequest.h"

const char* nameOf(MainThreadRequest which) {
    switch (which) {
        case MainThreadRequest::SmsCode:
            return "SMS code request";
        case MainThreadRequest::ResumeTitleSave:
            return "resume title save";
        case MainThreadRequest::SectionEntryDelete:
            return "resume section entry delete";
        case MainThreadRequest::CompanyLogout:
            return "company logout";
        case MainThreadRequest::PersonLogout:
            return "person logout";
    }
    // Reached only by a value outside the list; the switch has no default label, so compilers can
    // warn about an unnamed case.
    return "main-thread request";
}
