/*
 * Builds the start and end texts of a resume entry; both public overloads forward to one template,
 * which reads through memberOf, textOf and intOf, so the two JSON forms follow the same steps.
 */
#include "records/EntryPeriod.h"

#include "records/Record.h"

namespace record {

namespace {

template <class Value>
void fillDate(std::string& text, const Value& object, std::string_view yearKey, std::string_view monthKey) {
    const auto year = memberOf(object, yearKey);
    if (!year) return;
    // A null year has no text and counts as missing.
    const std::optional<std::string> yearText = textOf(*year);
    if (!yearText) return;
    text = *yearText;
    const auto month = memberOf(object, monthKey);
    if (!month) return;
    if (const std::optional<std::string> monthText = textOf(*month)) text += "-" + *monthText;
}

template <class Value>
void fillPeriodOf(std::string& starttime, std::string& endtime, const Value& object) {
    if (!isObject(object)) return;
    fillDate(starttime, object, "startyear", "startmonth");
    fillDate(endtime, object, "endyear", "endmonth");
    const auto todate = memberOf(object, "todate");
    // Comes last, to replace an end date filled just above. Because intOf also reads booleans, a
    // true counts as 1.
    if (todate && intOf(*todate) == 1) endtime = "至今";
}

}  // namespace

void fillPeriod(std::string& starttime, std::string& endtime, const base::Json& object) {
    fillPeriodOf(starttime, endtime, object);
}

void fillPeriod(std::string& starttime, std::string& endtime, const base::JsonValue& object) {
    fillPeriodOf(starttime, endtime, object);
}

}  // namespace record
