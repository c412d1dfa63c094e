#pragma once
#include <optional>
#include <string>
#include <vector>

#include "net/Outcome.h"
#include "net/Request.h"
#include "records/T_category.h"

// The one "classify" lookup behind the request classes' copies: one level of a named server code
// table ("QS_education", "jobs", "district", "simple", ...), the children of `parentid` or, for 0,
// the top level.
class CodeTables : public Request {
  public:
    // Which member names a row.
    enum class Names {
        Category,              // "categoryname"
        ValidityOverCategory,  // "validity" when the row has it, else "categoryname"
    };

    // None when no reply came, the status is 0 or "data" holds no rows; never an alert of its own.
    // `outcome`, when given, tells a level the service gave without rows (done) from a refusal and
    // from a missing reply.
    std::optional<std::vector<T_category>> classify(const std::string& categorytype, int parentid,
                                                    Names names, Outcome* outcome = nullptr) const;
};
