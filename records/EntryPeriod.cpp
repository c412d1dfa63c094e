#include "records/EntryPeriod.h"

#include "records/Record.h"

namespace record {

namespace {

void fillDate(std::string& text, const base::Json& object, std::string_view yearKey,
              std::string_view monthKey) {
    const base::Json* year = base::member(object, yearKey);
    if (year == nullptr) return;
    const std::optional<std::string> yearText = textOf(*year);
    if (!yearText) return;
    text = *yearText;
    const base::Json* month = base::member(object, monthKey);
    if (month == nullptr) return;
    if (const std::optional<std::string> monthText = textOf(*month)) text += "-" + *monthText;
}

}  // namespace

void fillPeriod(std::string& starttime, std::string& endtime, const base::Json& object) {
    if (!object.is_object()) return;
    fillDate(starttime, object, "startyear", "startmonth");
    fillDate(endtime, object, "endyear", "endmonth");
    const base::Json* todate = base::member(object, "todate");
    if (todate != nullptr && intOf(*todate) == 1) endtime = "至今";
}

}  // namespace record
