// News items and job fairs.
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/ResumeRows.h"
#include "service/Search.h"
#include "service/Service.h"

namespace service {

namespace {

// Answers requests for a page of news, one news item, a page of job fairs and one fair. The list
// handlers gather conditions and their parameters in a Bound, then bind and run the query; the
// detail handlers look up one id and refuse when no row comes back. Both news handlers share a
// column list and a row builder. Replies go into call.data, and registerNewsOps ties the handlers
// to their request names.
constexpr int64_t kDay = 86400;

// The first `count` characters of UTF-8 text, line breaks left out.
std::string summary(const std::string& text, size_t count) {
    std::string out;
    size_t taken = 0;
    for (size_t i = 0; i < text.size() && taken < count;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence: 0xE4 shifted right by 4 is 14, so three
        // bytes are taken together and the character is not cut in half. A stray continuation byte
        // counts as one, which keeps the loop moving.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (c != '\n' && c != '\r') {
            out.append(text, i, length);
            ++taken;
        }
        i += length;
    }
    return out;
}

// Reads columns by position, so the indexes must follow the order in kNewsColumns. `whole` chooses
// between the full content and its first 60 characters.
base::Json newsRow(RequestContext& call, SQLite::Statement& q, bool whole) {
    const std::string picture = q.getColumn(4).getString();
    const std::string content = q.getColumn(3).getString();
    const int64_t type = q.getColumn(1).getInt64();
    // An item without a picture gets null instead of a URL built from an empty path, and a type
    // without a code name gets an empty type_cn.
    return {{"id", q.getColumn(0).getInt64()},
            {"type_id", type},
            {"title", q.getColumn(2).getString()},
            {"content", whole ? content : summary(content, 60)},
            {"Small_img", picture.empty() ? base::Json(nullptr) : base::Json(call.url(picture))},
            {"addtime", dayText(q.getColumn(5).getInt64())},
            {"click", q.getColumn(6).getInt64()},
            {"type_cn", codeName(call.db, "news", type).value_or("")}};
}

constexpr const char* kNewsColumns = "id, type_id, title, content, small_img, addtime, click";

void newsList(RequestContext& call) {
    const Page page = pageOf(call, false);
    Bound where;
    if (const int64_t type = call.id("type_id")) where.add(" AND type_id = ?", {type});
    // Items stored with site 0 belong to every site's list: a filter on site 3 returns rows of
    // site 0 and of site 3.
    if (const int64_t site = call.id("subsite_id")) where.add(" AND subsite_id IN (0, ?)", {site});
    where.add(" ORDER BY addtime DESC, id DESC LIMIT ? OFFSET ?", {page.rows, page.offset});
    Query q(call.db, std::string("SELECT ") + kNewsColumns + " FROM news WHERE 1 = 1" + where.sql);
    where.bindTo(q);
    call.data = base::Json::array();
    while (q.executeStep()) call.data.push_back(newsRow(call, q, false));
}

void newsShow(RequestContext& call) {
    const int64_t id = call.id("id");
    // The pending count is added to the stored one further down: 10 stored and 3 pending are
    // reported as 13.
    const int64_t pending = call.service.store().countView("news", id);
    Query q(call.db, std::string("SELECT ") + kNewsColumns + " FROM news WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep()) refuse("该资讯不存在或已删除");
    call.data = newsRow(call, q, true);
    call.data["click"] = call.data["click"].get<int64_t>() + pending;  // the views not yet written too
}

// Midnight of the current day in UTC+8.
int64_t todayStart(int64_t now) {
    // The shift makes a UTC+8 day begin at a multiple of kDay. For now = 1700000000, shifted is
    // 1700028800, 22400 seconds into its day, and the result is 1699977600. The double remainder
    // keeps the offset within 0 to 86399 for negative times too, because % keeps the sign of the
    // dividend.
    const int64_t shifted = now + 8 * 3600;
    return shifted - ((shifted % kDay) + kDay) % kDay - 8 * 3600;
}

void jobfairs(RequestContext& call) {
    const Page page = pageOf(call, false);
    const int64_t settr = call.integer("settr");
    const int64_t today = todayStart(call.now);
    Bound where;
    std::string order;
    // A positive settr is a window in days counted from today: 1 keeps fairs that overlap today, 3
    // adds those starting in the next two days, soonest first. Zero or less lists fairs that ended
    // before today, latest first.
    if (settr > 0) {
        where.add(" AND holddate_end >= ? AND holddate_start < ?", {today, today + settr * kDay});
        order = " ORDER BY holddate_start ASC, id ASC";
    } else {
        where.add(" AND holddate_end < ?", {today});
        order = " ORDER BY holddate_start DESC, id DESC";
    }
    if (const int64_t site = call.id("subsite_id")) where.add(" AND subsite_id = ?", {site});
    where.add(order + " LIMIT ? OFFSET ?", {page.rows, page.offset});
    Query q(call.db,
            "SELECT id, title, address, holddate_start, holddate_end FROM jobfair WHERE 1 = 1" + where.sql);
    where.bindTo(q);
    call.data = base::Json::array();
    while (q.executeStep()) {
        call.data.push_back({{"id", q.getColumn(0).getInt64()},
                             {"title", q.getColumn(1).getString()},
                             {"address", q.getColumn(2).getString()},
                             {"holddate_start", dayText(q.getColumn(3).getInt64())},
                             {"holddate_end", dayText(q.getColumn(4).getInt64())}});
    }
}

void jobfairShow(RequestContext& call) {
    Query q(call.db,
            "SELECT id, title, address, holddate_start, holddate_end, introduction, trade_cn, "
            "contact, phone, map_x, map_y FROM jobfair WHERE id = ?");
    q.bind(1, call.id("id"));
    if (!q.executeStep()) refuse("该招聘会不存在");
    base::Json trades = base::Json::array();
    const std::string joined = q.getColumn(6).getString();
    size_t pos = 0;
    // Empty pieces are skipped, so "a,,b," gives ["a", "b"], and an empty column gives an empty
    // array.
    while (pos < joined.size()) {
        const size_t comma = joined.find(',', pos);
        const std::string item =
            joined.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (!item.empty()) trades.push_back(item);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    call.data = {{"id", q.getColumn(0).getInt64()},
                 {"title", q.getColumn(1).getString()},
                 {"address", q.getColumn(2).getString()},
                 {"holddate_start", dayText(q.getColumn(3).getInt64())},
                 {"holddate_end", dayText(q.getColumn(4).getInt64())},
                 {"introduction", q.getColumn(5).getString()},
                 {"trade_cn", std::move(trades)},
                 {"contact", q.getColumn(7).getString()},
                 {"phone", q.getColumn(8).getString()},
                 {"map_x", sixDecimals(q.getColumn(9).getDouble())},
                 {"map_y", sixDecimals(q.getColumn(10).getDouble())}};
}

}  // namespace

void registerNewsOps(Registry& registry) {
    registry.addReading("news_list", {{}, newsList});
    registry.addReading("news_show", {{}, newsShow});
    registry.addReading("jobfair", {{}, jobfairs});
    registry.addReading("jobfair_show", {{}, jobfairShow});
}

}  // namespace service
