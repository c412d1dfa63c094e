#pragma once
#include "service/Service.h"

namespace service {

namespace http {
struct Response;
}

// GET of the news article page: a small HTML page, 403 for a wrong client key, 404 for no such item.
void newsPage(Service& service, const Fields& query, http::Response& response);
// The Weibo user lookup: the seeded users, or "微博用户" and the uid's last four digits.
void weiboUser(Service& service, const Fields& query, http::Response& response);
// GET /: a page about the service.
void homePage(Service& service, http::Response& response);

// Text with & < > " ' escaped for HTML.
std::string htmlEscape(std::string_view text);

}  // namespace service
