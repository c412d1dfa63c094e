#pragma once
#include "service/Service.h"

namespace httplib {
struct Response;
}

namespace service {

// GET of the news article page: a small HTML page, 403 for a wrong client key, 404 for no such item.
void newsPage(Service& service, const Fields& query, httplib::Response& response);
// The Weibo user lookup: the seeded users, or "微博用户" and the uid's last four digits.
void weiboUser(Service& service, const Fields& query, httplib::Response& response);
// GET /: a page about the service.
void homePage(Service& service, httplib::Response& response);

// Text with & < > " ' escaped for HTML.
std::string htmlEscape(std::string_view text);

}  // namespace service
