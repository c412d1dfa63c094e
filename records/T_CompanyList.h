#pragma once
#include <string>

#include "records/Binding.h"

// One row of the company list. Every field is display text; `addtime` is the day the company joined,
// as "yyyy/MM/dd" (the request turns the reply's seconds into it).
struct T_CompanyList {
    std::string jobs_num;  // open jobs, as text
    std::string addtime;
    std::string ID;  // the company's id, as text
    std::string companyname;
    std::string nature_cn;
    std::string contents;
    std::string district_cn;
    std::string refreshtime;
    std::string logo;  // address of the logo image
    std::string trade_cn;

    // The members of a company-list row, "addtime" excepted.
    static Bindings<T_CompanyList> fields();
    static T_CompanyList from(const base::Json& data);

    bool operator==(const T_CompanyList&) const = default;
};
