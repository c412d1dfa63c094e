#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "service/Store.h"

// What the replies show of the store's rows: times in UTC+8, code names and places, the job and
// company objects every list shares, and statements bound from a list of values.
namespace service {

class RequestContext;

// Times in UTC+8 whatever the machine's zone: "yyyy-MM-dd", "yyyy-MM-dd HH:mm" (with seconds when asked).
std::string dayText(int64_t seconds);
std::string minuteText(int64_t seconds, bool withSeconds = false);

// A real rounded to six decimals (positions).
double sixDecimals(double value);

// The name of a code of a table, none when the table has no such row.
std::optional<std::string> codeName(SQLite::Database& db, const std::string& table, int64_t id);
// The row's parent id, none when there is no such row.
std::optional<int64_t> codeParent(SQLite::Database& db, const std::string& table, int64_t id);

struct Place {
    int64_t site = 0, district = 0;
    std::string siteName, districtName;
    double mapX = 0, mapY = 0;  // the district's centre, else the site's
};
// A site (and a district under it, 0 none); none when the site is unknown or the district is not one
// of its districts.
std::optional<Place> place(SQLite::Database& db, int64_t site, int64_t district);
// A district's own site, none when it is no district.
std::optional<int64_t> siteOfDistrict(SQLite::Database& db, int64_t district);
// "北京/海淀区", or the site's name alone.
std::string placeText(const Place& place);

// The shared row shapes.
base::Json jobObject(const RequestContext& call, SQLite::Statement& row);
base::Json companyObject(const RequestContext& call, SQLite::Statement& row);
// The column lists the statements above must select, in this order.
extern const char* const kJobColumns;      // from job j joined with company c
extern const char* const kCompanyColumns;  // from company c

int64_t openJobCount(SQLite::Database& db, int64_t companyId, int64_t now);

// Statements with positional parameters bound from a list (searches build their WHERE clauses).
struct Bound {
    std::string sql;
    std::vector<base::Json> values;  // numbers or texts
    void add(const std::string& clause, std::initializer_list<base::Json> params);
    void bindTo(SQLite::Statement& statement) const;
};

}  // namespace service
