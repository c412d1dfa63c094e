#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// The company centre's summary: the profile's headline texts and the centre's counters.
struct T_CompanyCenter {
    std::string logo;
    std::string companyName;
    std::string natureCn;
    std::string scaleCn;
    std::string tradeCn;
    std::string address;
    int32_t comeResume = 0;   // applications received
    int32_t downResume = 0;   // resumes downloaded
    int32_t interResume = 0;  // interview invitations sent
    int32_t favResume = 0;    // resumes saved as favourites
    int32_t mobileAudit = 0;  // nonzero: the mobile number is verified
    int32_t audit = 0;        // nonzero: the profile is audited and can no longer be edited
    int32_t profile = 0;      // 0: the company has no profile yet

    // The members of a summary reply: "logo", "companyname", "nature_cn", "scale_cn", "trade_cn",
    // "address", "come_resume", "down_resume", "inter_resume", "fav_resume", "mobile_audit", "audit",
    // "profile".
    static Bindings<T_CompanyCenter> fields();
    static T_CompanyCenter from(const base::Json& data);

    bool operator==(const T_CompanyCenter&) const = default;
};
