/*
 * Turns the filter, key and paging fields of a search into SQL clauses and limits. The add
 * functions append text to a Bound and push one value for each question mark, in the same order,
 * so the two have to grow together. A key is first cleaned by searchKey(); keyMatch() then makes a
 * coarse index expression of it, addKey() the exact test, and countSearch() records it as a
 * searched word. The remaining helpers work out pages, ages, distances and the member behind a
 * session.
 */
#include "service/Search.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cmath>

#include "service/RequestBody.h"
#include "service/Service.h"
#include "service/Store.h"

namespace service {

// An empty text gives one part, 0, and "2." gives 2 and 0, because the loop also runs once when
// pos stands at the very end.
std::vector<int64_t> pathParts(std::string_view path) {
    std::vector<int64_t> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        const size_t dot = path.find('.', pos);
        const std::string_view part =
            path.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        bool digits = !part.empty();
        for (char c : part) digits = digits && c >= '0' && c <= '9';
        // At most 11 digits are read, which fits an int64_t with room to spare; a longer part
        // counts as 0 instead of overflowing.
        parts.push_back(digits && part.size() < 12 ? leadingInteger(part) : 0);
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    return parts;
}

std::vector<std::vector<int64_t>> pathList(std::string_view text) {
    std::vector<std::vector<int64_t>> list;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t comma = text.find(',', pos);
        const std::string_view item =
            text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        // Empty items are dropped, so "1.2,,3" gives two paths and an empty text gives none. A
        // path that is kept has at least one part.
        if (!item.empty()) list.push_back(pathParts(item));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return list;
}

// Levels of one path are joined with AND, the paths with OR: "2.21.0,5" adds " AND ((j.topclass =
// ? AND j.category = ?) OR (j.topclass = ?))" with the values 2, 21 and 5.
void addJobCategory(Bound& where, std::string_view jobcategory) {
    static const char* const kLevels[] = {"j.topclass", "j.category", "j.subclass"};
    std::string any;
    std::vector<base::Json> values;
    for (const auto& path : pathList(jobcategory)) {
        std::string all;
        for (size_t level = 0; level < path.size() && level < 3; ++level) {
            // A zero leaves its level open; parts after the third are not looked at.
            if (path[level] == 0) continue;
            all += std::string(all.empty() ? "" : " AND ") + kLevels[level] + " = ?";
            values.push_back(path[level]);
        }
        // Leaving here is clean only because text and values are gathered locally: the Bound has
        // not been touched yet.
        if (all.empty()) return;  // a path of zeros: every job
        any += (any.empty() ? "(" : " OR (") + all + ")";
    }
    if (any.empty()) return;
    where.sql += " AND (" + any + ")";
    for (auto& value : values) where.values.push_back(std::move(value));
}

// Just the first part of each path counts, so "3,0,7.2" filters on 3 and 7. Here a zero is skipped
// and does not lift the filter, unlike in addJobCategory(). The column goes into the SQL as it
// stands, so it must be a name fixed in the code.
void addTrade(Bound& where, std::string_view trade, const char* column) {
    std::string in;
    std::vector<base::Json> values;
    for (const auto& path : pathList(trade)) {
        if (path.empty() || path[0] == 0) continue;
        in += in.empty() ? "?" : ", ?";
        values.push_back(path[0]);
    }
    if (in.empty()) return;
    where.sql += std::string(" AND ") + column + " IN (" + in + ")";
    for (auto& value : values) where.values.push_back(std::move(value));
}

void addSettr(Bound& where, int64_t settr, int64_t now) {
    // settr is a number of days: 3 keeps jobs refreshed within the last 259200 seconds. Zero or
    // less is no filter.
    if (settr > 0) where.add(" AND j.refreshtime >= ?", {now - settr * 86400});
}

namespace {

// The code of the table's 不限 option, 0 when it has none.
int64_t anyCode(SQLite::Database& db, const char* table) {
    Query query(db, "SELECT id FROM category WHERE categorytype = ? AND categoryname = '不限'");
    query.bind(1, table);
    return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

}  // namespace

void addCode(RequestContext& call, Bound& where, const char* field, const char* table,
             const std::string& column, bool anyMatches) {
    const int64_t code = call.id(field);
    if (code <= 0) return;
    const int64_t any = anyCode(call.db, table);
    // Without such an option the lookup gives 0, which a positive code never equals, and the test
    // below then falls back to plain equality.
    if (code == any) return;
    if (anyMatches && any > 0) {
        where.add(" AND " + column + " IN (?, ?)", {code, any});
    } else {
        where.add(" AND " + column + " = ?", {code});
    }
}

std::optional<std::string> searchKey(const RequestContext& call) {
    return searchKey(call.fields);
}

std::optional<std::string> searchKey(const Fields& fields) {
    const std::string* key = fields.find("key");
    // The literal text "(null)" is treated like a missing key.
    if (!key || key->empty() || *key == "(null)") return std::nullopt;
    // A control character (C0, DEL, C1) separates words as a space does: no key is looked for by one,
    // so none reaches the text index, whose rows keep such characters as the marks between their texts.
    std::string cleaned;
    cleaned.reserve(key->size());
    for (size_t i = 0; i < key->size(); ++i) {
        // Bytes are compared as unsigned, since a plain char may be negative above 0x7f and would
        // then pass the test for being below 0x20.
        const auto byte = static_cast<unsigned char>((*key)[i]);
        const auto next = i + 1 < key->size() ? static_cast<unsigned char>((*key)[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7f) {
            cleaned += ' ';
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            // In UTF-8 the C1 characters are the byte 0xc2 followed by 0x80 to 0x9f. Both bytes
            // become one space; leaving the second behind would make the text invalid.
            cleaned += ' ';
            ++i;
        } else {
            cleaned += static_cast<char>(byte);
        }
    }
    std::string_view text = cleaned;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // Measured after trimming and in characters, not bytes, so surrounding spaces do not use up
    // the limit.
    if (characters(text) > 30) refuse("关键词不能超过30个字");
    return std::string(text);
}

// The index is used for jobs only while the undeleted ones have refresh times from 0 to 4294967295
// and all ids lie from 1 to 2147483647. The IFNULL defaults let an empty table pass.
const TextIndex kJobText{
    "job_text",
    "SELECT NOT EXISTS (SELECT 1 FROM job WHERE deleted = 0 AND refreshtime < 0) AND NOT EXISTS (SELECT 1 "
    "FROM job WHERE deleted = 0 AND refreshtime > 4294967295) AND IFNULL((SELECT MIN(id) FROM job), 1) >= 1 "
    "AND IFNULL((SELECT MAX(id) FROM job), 0) <= 2147483647"};
// Refresh times are checked for displayed resumes alone, ids for all of them, and the highest id
// allowed is 1073741823, lower than in the other tables.
const TextIndex kResumeText{
    "resume_text",
    "SELECT NOT EXISTS (SELECT 1 FROM resume WHERE display = 1 AND refreshtime < 0) AND NOT EXISTS (SELECT "
    "1 FROM resume WHERE display = 1 AND refreshtime > 4294967295) AND IFNULL((SELECT MIN(id) FROM resume), "
    "1) >= 1 AND IFNULL((SELECT MAX(id) FROM resume), 0) <= 1073741823"};
const TextIndex kSimpleJobText{
    "simple_job_text",
    "SELECT NOT EXISTS (SELECT 1 FROM simple_job WHERE refreshtime < 0) AND NOT EXISTS (SELECT 1 FROM "
    "simple_job WHERE refreshtime > 4294967295) AND IFNULL((SELECT MIN(id) FROM simple_job), 1) >= 1 AND "
    "IFNULL((SELECT MAX(id) FROM simple_job), 0) <= 2147483647"};
const TextIndex kSimpleResumeText{
    "simple_resume_text",
    "SELECT NOT EXISTS (SELECT 1 FROM simple_resume WHERE refreshtime < 0) AND NOT EXISTS (SELECT 1 FROM "
    "simple_resume WHERE refreshtime > 4294967295) AND IFNULL((SELECT MIN(id) FROM simple_resume), 1) >= 1 "
    "AND IFNULL((SELECT MAX(id) FROM simple_resume), 0) <= 2147483647"};
const TextIndex kCompanyText{"company_text", nullptr};
const TextIndex kSkillText{"skill_text", nullptr};

namespace {

// A phrase of the index's query language: the text in double quotes, those in it doubled.
std::string phrase(std::string_view text) {
    // The text ab"c becomes "ab""c" in quotes. An undoubled quote would end the phrase early and
    // have the rest read as query syntax.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The most trigrams a key of one or two characters is looked for by.
constexpr int kShortKeyTrigrams = 48;

}  // namespace

// The result may match too many rows, so a caller still needs addKey() beside it. None means that
// the search must do without the index, not that nothing was found.
std::optional<std::string> keyMatch(RequestContext& call, const TextIndex& index, const std::string& key) {
    if (index.complete) {
        Query complete(call.db, index.complete);
        if (!complete.executeStep() || complete.getColumn(0).getInt() != 1) return std::nullopt;
    }
    // The index holds the texts as lower() gives them.
    Query lowered(call.db, "SELECT lower(?)");
    lowered.bind(1, key);
    lowered.executeStep();
    const std::string lower = lowered.getColumn(0).getString();
    // Rows with a NUL in their texts are always looked at.
    std::string match = phrase(std::string(3, '\x02'));
    if (characters(lower) >= 3) return match + " OR " + phrase(lower);
    // A shorter key begins one trigram or more wherever it occurs (every character of the texts does).
    const auto terms = indexTerms(call.db, index.name, lower, kShortKeyTrigrams);
    // An empty list of terms is different from none: the expression then holds just the phrase of
    // marks.
    if (!terms) return std::nullopt;
    for (const std::string& term : *terms) match += " OR " + phrase(term);
    return match;
}

// The key is bound once for each column. instr() compares plain text, so "%" and "_" in a key have
// no special meaning. At least one column is needed, or the clause would be an empty pair of
// brackets.
void addKey(Bound& where, const std::optional<std::string>& key, std::initializer_list<const char*> columns) {
    if (!key) return;
    std::string any;
    for (const char* column : columns) {
        any += std::string(any.empty() ? "" : " OR ") + "instr(lower(" + column + "), lower(?)) > 0";
        where.values.push_back(*key);
    }
    where.sql += " AND (" + any + ")";
}

void countSearch(RequestContext& call, const std::optional<std::string>& key) {
    countSearch(call.service, call.client, call.now, key);
}

void countSearch(Service& service, const std::string& address, int64_t now,
                 const std::optional<std::string>& key) {
    if (!key) return;
    // Only keys of 2 to 10 characters count: longer texts are no hot words.
    const size_t length = characters(*key);
    if (length < 2 || length > 10) return;
    // A word counts once a day (in UTC+8) for each client: its IPv4 address, or the /64 network of its
    // IPv6 address, where one host has every address to choose from.
    std::string client = address;
    // An IPv4-mapped address keeps its full text: the first 8 bytes of all such addresses are
    // zeros, which would make them one client.
    in6_addr v6{};
    if (client.find(':') != std::string::npos && ::inet_pton(AF_INET6, client.c_str(), &v6) == 1 &&
        !IN6_IS_ADDR_V4MAPPED(&v6))
        client.assign(reinterpret_cast<const char*>(v6.s6_addr), 8);
    // Adding 8 hours before dividing moves the change of day to 16:00 UTC: second 57599 still
    // falls in day 0, second 57600 in day 1.
    service.store().countSearch(*key, client, (now + 8 * 3600) / 86400);
}

// Offsets count from 0, so with 20 rows an offset of 20 is already past the end. The first page is
// never reported as past it, even for an empty table.
bool pastTheEnd(RequestContext& call, const Page& page, const char* table) {
    if (page.offset == 0) return false;
    // Counting a table's rows reads its smallest index, not the rows.
    Query rows(call.db, std::string("SELECT COUNT(*) FROM ") + table);
    rows.executeStep();
    return page.offset >= rows.getColumn(0).getInt64();
}

Page pageOf(const RequestContext& call, bool byPageIndex) {
    Page page;
    const int64_t row = call.integer("row");
    page.rows = row < 1 ? 10 : (row > 50 ? 50 : row);
    int64_t start = call.integer("start");
    if (start < 0) start = 0;
    // Bounding start before the multiplication keeps the offset at 50000000 or less. With row 20,
    // a start of 2 means offset 40 by page index and offset 2 by row.
    if (start > 1000000) start = 1000000;
    page.offset = byPageIndex ? start * page.rows : start;
    return page;
}

int64_t ageAt(const std::string& birthdate, int64_t now) {
    // The length check also keeps the substr() calls below from throwing on a short text.
    if (birthdate.size() < 10) return 0;
    const int64_t year = leadingInteger(birthdate.substr(0, 4));
    const int64_t month = leadingInteger(birthdate.substr(5, 2));
    const int64_t day = leadingInteger(birthdate.substr(8, 2));
    const std::string today = dayText(now);
    const int64_t y = leadingInteger(today.substr(0, 4));
    const int64_t m = leadingInteger(today.substr(5, 2));
    const int64_t d = leadingInteger(today.substr(8, 2));
    if (year <= 0) return 0;
    int64_t age = y - year;
    // The year counts only once the birthday is reached: born 2000-08-15, a person is 23 on
    // 2024-08-14 and 24 the day after.
    if (m < month || (m == month && d < day)) --age;
    return age < 0 ? 0 : age;
}

std::optional<int64_t> sessionUid(RequestContext& call) {
    if (call.sessionId.empty()) return std::nullopt;
    // A session unused for exactly sessionTtl seconds is already over, as the comparison is
    // strict.
    Query query(call.db, "SELECT uid FROM session WHERE id = ? AND ended = 0 AND last_used > ?");
    query.bind(1, call.sessionKey);
    query.bind(2, call.now - call.config.sessionTtl);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt64();
}

double distanceMetres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRadius = 6371000.0;
    constexpr double kRad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * kRad;
    const double dLon = (lon2 - lon1) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root slightly above 1 for opposite points of the globe, where asin()
    // would give NaN. One degree of latitude comes to about 111195 metres.
    return 2 * kRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace service
