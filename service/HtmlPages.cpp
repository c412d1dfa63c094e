/*
 * Answers two HTML pages, a news article and a home page, and a user lookup in JSON, all read from
 * the service's store. A request that must be checked is checked before the store's mutex is
 * taken, and a refusal sets status and content and returns at once, so it counts no view. Rows are
 * read while the mutex is held. Text placed in HTML goes through htmlEscape() in the handlers,
 * because page() wraps their markup unchanged and escapes the title alone.
 */
#include "service/HtmlPages.h"

#include "service/ReplyRows.h"
#include "service/RequestContext.h"
#include "service/http/Http.h"

namespace service {

// Works in one pass over the bytes, so an ampersand it has just written is never escaped again.
// The five characters it looks for are ASCII, which leaves the bytes of multi-byte UTF-8
// characters as they are. Both kinds of quote are replaced, so the result fits inside a quoted
// attribute as well as between tags.
std::string htmlEscape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// The title is taken raw and escaped here, while the body is taken as finished HTML. A caller
// escapes the values inside its body, but a title escaped beforehand would show its entities to
// the reader.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           htmlEscape(title) + "</title></head><body>" + body + "</body></html>\n";
}

// Treats a missing field, an empty one and the literal text "(null)" alike, so callers have one
// case of absence to handle. The value is copied out.
std::optional<std::string> given(const Fields& fields, std::string_view name) {
    const std::string* value = fields.find(name);
    if (!value || value->empty() || *value == "(null)") return std::nullopt;
    return *value;
}

}  // namespace

void newsPage(Service& service, const Fields& query, http::Response& response) {
    if (given(query, "phonekey").value_or("") != service.config().phonekey) {
        response.status = 403;
        response.setContent(page("客户端密钥错误", "<p>客户端密钥错误</p>"), "text/html; charset=utf-8");
        return;
    }
    const std::string* idText = query.find("id");
    // A missing id is looked up as 0. It needs no branch of its own, since an id without a row
    // ends in the 404 below.
    const int64_t id = idText ? leadingInteger(*idText) : 0;
    // Held until the function returns, so the article and its pending views are read under one
    // lock.
    std::lock_guard lock(service.store().mutex());
    auto& db = service.store().db();
    // The left join keeps an article whose category does not exist, with an empty category name in
    // place of NULL. The columns are read below by position, 0 to 5, so the order of this list
    // must match.
    SQLite::Statement item(
        db,
        "SELECT n.title, n.content, n.small_img, n.addtime, n.click, "
        "IFNULL(c.categoryname, '') FROM news n LEFT JOIN category c ON c.categorytype = 'news' "
        "AND c.id = n.type_id WHERE n.id = ?");
    item.bind(1, id);
    if (!item.executeStep()) {
        response.status = 404;
        response.setContent(page("该资讯不存在或已删除", "<p>该资讯不存在或已删除</p>"),
                            "text/html; charset=utf-8");
        return;
    }
    const std::string title = item.getColumn(0).getString();
    const std::string content = item.getColumn(1).getString();
    const std::string picture = item.getColumn(2).getString();
    const int64_t addtime = item.getColumn(3).getInt64();
    const std::string category = item.getColumn(5).getString();
    // The views not yet written, this one among them, count in what the page shows.
    const int64_t click = item.getColumn(4).getInt64() + service.store().countView("news", id);
    std::string body = "<h1>" + htmlEscape(title) + "</h1><p>分类：" + htmlEscape(category) + "　发布时间：" +
                       dayText(addtime) + "　浏览：" + std::to_string(click) + "次</p>";
    // The stored picture is a path below /data/ and gets the public address in front. The whole
    // address is escaped because it stands in a quoted attribute.
    if (!picture.empty()) {
        body += "<img style=\"max-width:100%\" src=\"" +
                htmlEscape(service.config().publicUrl + "/data/" + picture) + "\">";
    }
    // Each line that is not empty becomes a paragraph: "a", two line feeds and "b" give two
    // paragraphs. After a final line feed pos equals the size, which find and substr both accept,
    // so the last round sees an empty line and stops.
    size_t pos = 0;
    while (pos <= content.size()) {
        const size_t end = content.find('\n', pos);
        const std::string paragraph =
            content.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!paragraph.empty()) body += "<p>" + htmlEscape(paragraph) + "</p>";
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    response.setContent(page(title, body), "text/html; charset=utf-8");
}

// Checks run from cheap to costly: a token is present, the uid is well formed, and then the
// provider confirms that the two belong together. Each failure answers 400 with a JSON error that
// names the configured path.
void weiboUser(Service& service, const Fields& query, http::Response& response) {
    const std::string request = service.config().weiboPath;
    const auto token = given(query, "access_token");
    const auto uid = given(query, "uid");
    if (!token) {
        response.status = 400;
        response.setContent(
            base::dumpJson({{"error", "invalid_access_token"}, {"error_code", 21332}, {"request", request}}),
            "application/json");
        return;
    }
    // At most 18 digits keeps std::stoll below from overflowing, as the largest 64-bit value has
    // 19. given() has already ruled out an empty uid, so one that passes has at least one digit.
    bool digits = uid && uid->size() <= 18;
    if (digits) {
        for (char c : *uid) digits = digits && c >= '0' && c <= '9';
    }
    // A missing uid also ends here, so the code after this block may dereference uid.
    if (!digits) {
        response.status = 400;
        response.setContent(
            base::dumpJson({{"error", "invalid uid"}, {"error_code", 10017}, {"request", request}}),
            "application/json");
        return;
    }
    // Only the token the provider issued for this user opens its data.
    if (!service.provider().isToken("weibo", *uid, *token)) {
        response.status = 400;
        response.setContent(
            base::dumpJson({{"error", "invalid_access_token"}, {"error_code", 21332}, {"request", request}}),
            "application/json");
        return;
    }
    // The name used when no row is found: uid 1234567890 gives the suffix 7890, and a uid of four
    // digits or fewer is used whole.
    std::string name = "微博用户" + uid->substr(uid->size() > 4 ? uid->size() - 4 : 0);
    std::string picture;
    {
        std::lock_guard lock(service.store().mutex());
        SQLite::Statement user(service.store().db(), "SELECT screen_name FROM weibo_user WHERE uid = ?");
        user.bind(1, *uid);
        if (user.executeStep()) name = user.getColumn(0).getString();
        // The picture does not depend on the uid asked for: it is the photo of the first member,
        // by uid, who has one. With no such member the address stays empty.
        SQLite::Statement photo(service.store().db(),
                                "SELECT photo FROM member WHERE photo <> '' ORDER BY uid LIMIT 1");
        if (photo.executeStep())
            picture = service.config().publicUrl + "/data/" + photo.getColumn(0).getString();
    }
    // The uid goes out both as a number and as text, and only the text keeps leading zeros: 007
    // gives id 7 and idstr "007".
    base::Json answer = {{"id", std::stoll(*uid)}, {"idstr", *uid}, {"screen_name", name},
                         {"name", name},           {"gender", "m"}, {"profile_image_url", picture}};
    response.setContent(base::dumpJson(answer), "application/json");
}

void homePage(Service& service, http::Response& response) {
    std::string name = "Kelvaro招聘", introduce, tel;
    {
        std::lock_guard lock(service.store().mutex());
        SQLite::Statement about(
            service.store().db(),
            "SELECT name, value FROM setting WHERE name IN ('sitename', 'introduce', 'tel')");
        // Rows come in no set order, so each is matched by its key. The default name stands only
        // when there is no sitename row, and the other two stay empty without theirs.
        while (about.executeStep()) {
            const std::string key = about.getColumn(0).getString();
            const std::string value = about.getColumn(1).getString();
            if (key == "sitename") name = value;
            if (key == "introduce") introduce = value;
            if (key == "tel") tel = value;
        }
    }
    std::string body = "<h1>" + htmlEscape(name) + "</h1>";
    if (!introduce.empty()) body += "<p>" + htmlEscape(introduce) + "</p>";
    if (!tel.empty()) body += "<p>服务电话：" + htmlEscape(tel) + "</p>";
    // The name goes to page() unescaped, unlike in the heading above, because page() escapes it.
    response.setContent(page(name, body), "text/html; charset=utf-8");
}

}  // namespace service
