/*
 * Turns store rows and UTC seconds into the values that replies show, and runs the small lookups
 * that go with them. Times within the years 1 to 9999 take the integer path through chinaTimeFast
 * and digits, others go through gmtime_r and snprintf. jobObject and companyObject read a row by
 * position, so column list, SELECT and reading order have to agree. Bound gathers SQL text and its
 * values side by side until bindTo sets them on a statement.
 */
#include "service/ReplyRows.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "service/RequestContext.h"
#include "service/Service.h"

namespace service {

namespace {

// Adds eight hours and splits the sum as if it were UTC, so the fields read as UTC+8 whatever TZ
// says. dayText and minuteText come here only for times outside kFirstSecond to kLastSecond.
std::tm chinaTime(int64_t seconds) {
    const std::time_t shifted = static_cast<std::time_t>(seconds + 8 * 3600);
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    return parts;
}

// Years 1 to 9999, the times every list shows: worked out here, with neither the C library's lock on
// the zone nor its formatting (every row of a list has one or two).
constexpr int64_t kFirstSecond = -62135596800 - 8 * 3600;  // 0001-01-01 00:00 in UTC+8
constexpr int64_t kLastSecond = 253402300799 - 8 * 3600;   // 9999-12-31 23:59:59 in UTC+8

struct ChinaTime {
    int64_t year, month, day, hour, minute, second;
};

// For 0 the local time is 28800, which is day 0 at 08:00. Then z is 719468, era 4, dayOfEra
// 135080, yearOfEra 369, dayOfYear 306 and shiftedMonth 10, which comes out as 1970-01-01.
ChinaTime chinaTimeFast(int64_t seconds) {
    const int64_t local = seconds + 8 * 3600;
    int64_t days = local / 86400;
    int64_t inDay = local % 86400;
    // Division rounds toward zero, so a local time before 1970 can leave a negative remainder.
    // Local second -1 gives day 0 and -1, corrected to day -1 and 86399: 1969-12-31 23:59:59.
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    // Days since 1970-01-01 to the civil date (the proleptic Gregorian calendar, March-based years).
    const int64_t z = days + 719468;
    // An era is 400 years, or 146097 days. Taking 146096 off a negative z makes the division round
    // down, which keeps dayOfEra within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before dividing by 365, and the century years' missing ones put
    // back. The last term matters on day 146096 alone: without it the era's final day would fall
    // in year 400 instead of 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counting from March puts the leap day at the end of the year, so the month starts follow one
    // formula: five months from March take 153 days.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February close a year that began the March before, so the civil year is one
    // higher.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, inDay / 3600, inDay % 3600 / 60, inDay % 60};
}

// Writes from the right, padding with zeros (5 in width 2 gives "05"), and moves out past the
// field. The value must not be negative, and digits beyond the width are dropped; the range test
// in the callers keeps years to four.
void digits(char*& out, int64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += width;
}

// "yyyy-MM-dd".
void dayDigits(char*& out, const ChinaTime& t) {
    digits(out, t.year, 4);
    *out++ = '-';
    digits(out, t.month, 2);
    *out++ = '-';
    digits(out, t.day, 2);
}

}  // namespace

// The date turns at 16:00 UTC: 57599 gives "1970-01-01" and 57600 gives "1970-01-02".
std::string dayText(int64_t seconds) {
    if (seconds >= kFirstSecond && seconds <= kLastSecond) {
        // Exactly the ten characters, with no terminator: the string is built from the two
        // pointers.
        char text[10];
        char* out = text;
        dayDigits(out, chinaTimeFast(seconds));
        return std::string(text, out);
    }
    const std::tm t = chinaTime(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

// Without seconds the time is cut to the minute, not rounded: 0 and 59 both give "1970-01-01
// 08:00".
std::string minuteText(int64_t seconds, bool withSeconds) {
    if (seconds >= kFirstSecond && seconds <= kLastSecond) {
        const ChinaTime t = chinaTimeFast(seconds);
        // Room for the long form: 10 for the day, 6 for " HH:mm" and 3 for ":ss".
        char text[19];
        char* out = text;
        dayDigits(out, t);
        *out++ = ' ';
        digits(out, t.hour, 2);
        *out++ = ':';
        digits(out, t.minute, 2);
        if (withSeconds) {
            *out++ = ':';
            digits(out, t.second, 2);
        }
        return std::string(text, out);
    }
    const std::tm t = chinaTime(seconds);
    char text[48];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min);
    }
    return text;
}

// Halves round away from zero. 116.4039871 becomes 116.403987.
double sixDecimals(double value) {
    return std::round(value * 1e6) / 1e6;
}

// The id alone does not name a code: rows of all tables share category, told apart by
// categorytype.
std::optional<std::string> codeName(SQLite::Database& db, const std::string& table, int64_t id) {
    Query query(db, "SELECT categoryname FROM category WHERE categorytype = ? AND id = ?");
    query.bind(1, table);
    query.bind(2, id);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getString();
}

std::optional<int64_t> codeParent(SQLite::Database& db, const std::string& table, int64_t id) {
    Query query(db, "SELECT parentid FROM category WHERE categorytype = ? AND id = ?");
    query.bind(1, table);
    query.bind(2, id);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt64();
}

// Starts from the site's name and position, then lets a district replace the position. No partial
// result is given: a failed district lookup discards the site already read.
std::optional<Place> place(SQLite::Database& db, int64_t site, int64_t district) {
    Query siteQuery(db, "SELECT s_sitename, map_x, map_y FROM subsite WHERE s_id = ?");
    siteQuery.bind(1, site);
    if (!siteQuery.executeStep()) return std::nullopt;
    Place result;
    result.site = site;
    result.siteName = siteQuery.getColumn(0).getString();
    result.mapX = siteQuery.getColumn(1).getDouble();
    result.mapY = siteQuery.getColumn(2).getDouble();
    if (district != 0) {
        // Asking for the id and the site together is what rejects a real district of another site.
        Query districtQuery(
            db, "SELECT categoryname, map_x, map_y FROM district WHERE id = ? AND subsite_id = ?");
        districtQuery.bind(1, district);
        districtQuery.bind(2, site);
        if (!districtQuery.executeStep()) return std::nullopt;
        result.district = district;
        result.districtName = districtQuery.getColumn(0).getString();
        result.mapX = districtQuery.getColumn(1).getDouble();
        result.mapY = districtQuery.getColumn(2).getDouble();
    }
    return result;
}

// The site found here is the one that passes the district check in place().
std::optional<int64_t> siteOfDistrict(SQLite::Database& db, int64_t district) {
    Query query(db, "SELECT subsite_id FROM district WHERE id = ?");
    query.bind(1, district);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt64();
}

std::string placeText(const Place& place) {
    return place.districtName.empty() ? place.siteName : place.siteName + "/" + place.districtName;
}

// jobObject reads these by position, so a column added, removed or moved here needs the same
// change there. The c.audit column makes the join with company necessary.
const char* const kJobColumns =
    "j.id, j.uid, j.company_id, j.companyname, j.jobs_name, j.click, j.countresume, j.nature, j.nature_cn, "
    "j.topclass, j.category, j.subclass, j.category_cn, j.amount, j.subsite_id, j.district, j.sdistrict, "
    "j.district_cn, j.wage, j.wage_cn, j.education, j.education_cn, j.experience, j.experience_cn, "
    "j.contents, "
    "j.add_mode, j.deadline, j.deadline_days, j.contact, j.telephone, j.email, j.map_x, j.map_y, c.audit, "
    "j.addtime, j.refreshtime";

// The three readers share the counter i, and each call moves it one column on. Every read stands
// in its own statement, which fixes the order; skipping one would shift all the values after it.
base::Json jobObject(const RequestContext&, SQLite::Statement& row) {
    int i = 0;
    auto n = [&]() { return row.getColumn(i++).getInt64(); };
    auto s = [&]() { return row.getColumn(i++).getString(); };
    auto r = [&]() { return sixDecimals(row.getColumn(i++).getDouble()); };
    base::Json job;
    job["id"] = n();
    job["uid"] = n();
    job["company_id"] = n();
    job["companyname"] = s();
    job["jobs_name"] = s();
    job["click"] = n();
    job["countresume"] = n();
    job["nature"] = n();
    job["nature_cn"] = s();
    job["topclass"] = n();
    job["category"] = n();
    job["subclass"] = n();
    job["category_cn"] = s();
    job["amount"] = n();
    job["subsite_id"] = n();
    job["district"] = n();
    job["sdistrict"] = n();
    job["district_cn"] = s();
    job["wage"] = n();
    job["wage_cn"] = s();
    job["education"] = n();
    job["education_cn"] = s();
    job["experience"] = n();
    job["experience_cn"] = s();
    job["contents"] = s();
    job["add_mode"] = n();
    // Sent as text holding the raw seconds, unlike addtime and refreshtime, which become dates.
    job["deadline"] = std::to_string(n());
    job["deadline_days"] = n();
    job["contact"] = s();
    job["telephone"] = s();
    job["email"] = s();
    job["map_x"] = r();
    job["map_y"] = r();
    job["company_audit"] = n();
    job["addtime"] = dayText(n());
    job["refreshtime"] = dayText(n());
    return job;
}

const char* const kCompanyColumns =
    "c.id, c.uid, c.companyname, c.nature, c.nature_cn, c.trade, c.trade_cn, c.scale, c.scale_cn, "
    "c.district, "
    "c.sdistrict, c.district_cn, c.address, c.contents, c.contact, c.telephone, c.email, c.map_x, c.map_y, "
    "c.video, c.logo, c.audit";

// Reads by position as jobObject does, in the order of kCompanyColumns. The video and logo values
// pass through call.url before they are shown.
base::Json companyObject(const RequestContext& call, SQLite::Statement& row) {
    int i = 0;
    auto n = [&]() { return row.getColumn(i++).getInt64(); };
    auto s = [&]() { return row.getColumn(i++).getString(); };
    auto r = [&]() { return sixDecimals(row.getColumn(i++).getDouble()); };
    base::Json company;
    company["id"] = n();
    company["uid"] = n();
    company["companyname"] = s();
    company["nature"] = n();
    company["nature_cn"] = s();
    company["trade"] = n();
    company["trade_cn"] = s();
    company["scale"] = n();
    company["scale_cn"] = s();
    company["district"] = n();
    company["sdistrict"] = n();
    company["district_cn"] = s();
    company["address"] = s();
    company["contents"] = s();
    company["contact"] = s();
    company["telephone"] = s();
    company["email"] = s();
    company["map_x"] = r();
    company["map_y"] = r();
    company["video"] = call.url(s());
    company["logo"] = call.url(s());
    company["audit"] = n();
    // Not a column of the row: this runs one more query for each company listed.
    company["countjobs"] = openJobCount(call.db, company["id"].get<int64_t>(), call.now);
    return company;
}

// A job counts until its deadline is reached; one whose deadline equals now is already left out.
int64_t openJobCount(SQLite::Database& db, int64_t companyId, int64_t now) {
    Query query(db, "SELECT COUNT(*) FROM job WHERE company_id = ? AND deleted = 0 AND deadline > ?");
    query.bind(1, companyId);
    query.bind(2, now);
    // COUNT(*) without grouping gives one row even when nothing matches, so the result of the step
    // needs no test.
    query.executeStep();
    return query.getColumn(0).getInt64();
}

// The clause needs one placeholder for each of params, in the same order, since values are matched
// to placeholders by position alone.
void Bound::add(const std::string& clause, std::initializer_list<base::Json> params) {
    sql += clause;
    for (const auto& value : params) values.push_back(value);
}

// SQLite numbers parameters from 1, and binding starts there, so the placeholders of sql must come
// before any others in the statement.
void Bound::bindTo(SQLite::Statement& statement) const {
    int index = 1;
    for (const auto& value : values) {
        // Integers are tested first because is_number() holds for them too, and they would
        // otherwise be bound as reals.
        if (value.is_number_integer()) {
            statement.bind(index, value.get<int64_t>());
        } else if (value.is_number()) {
            statement.bind(index, value.get<double>());
        } else {
            statement.bind(index, value.get<std::string>());
        }
        ++index;
    }
}

}  // namespace service
