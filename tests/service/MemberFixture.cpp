/*
 * Builds sample records and sends requests as a member, either through the inherited HTTP client
 * or over a plain socket bound to a chosen loopback address. Requests from a chosen address meet
 * in postFrom, which writes the HTTP text by hand and splits the reply into status, body, JSON and
 * cookies. Registering a person takes two requests in a fixed order, because the second carries
 * the code that the first one caused to be sent.
 */
#include "MemberFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "net/Form.h"

namespace servicetest {

// Sets the name and password and leaves the other fields at their defaults; registerPerson adds
// the user type itself.
T_User memberOf(const std::string& username, const std::string& password) {
    T_User user;
    user.username = username;
    user.userpwd = password;
    return user;
}

// Ids and their _cn texts are written side by side and nothing derives one from the other, so
// change them together. The two trade ids "1,2" likewise stand beside two names.
T_Resume sampleResume(const std::string& fullname) {
    T_Resume r;
    r.fullname = fullname;
    r.sex_cn = "女";
    r.birthdate = "1996-03-08";
    r.education = 5;
    r.education_cn = "本科";
    r.major = 2;
    r.major_cn = "软件工程";
    r.experience = 3;
    r.experience_cn = "1-3年";
    r.residence_cn = "北京/朝阳区";
    r.telephone = "13600000001";
    r.email = "linxiao@example.com";
    r.current = 1;
    r.current_cn = "目前正在找工作";
    r.nature = 1;
    r.nature_cn = "全职";
    r.tradeIdString = "1,2";
    r.trade_cn = "计算机软件,互联网/电子商务";
    r.intention_jobs_id_string = "2.21.211";
    r.intention_jobs = "Java开发工程师";
    r.wage = 6;
    r.wage_cn = "8000-12000元/月";
    r.subsite_id = 4;
    r.district = 104;
    r.sdistrict = 0;
    r.district_cn = "北京/海淀区";
    return r;
}

T_Education sampleEducation(const std::string& school) {
    T_Education e;
    e.starttime = "2014-09-01";
    e.endtime = "2018-06-30";
    e.school = school;
    e.speciality = "软件工程";
    e.education = 5;
    e.education_cn = "本科";
    return e;
}

// Sets todate to 1 and gives no end time, unlike the other two section samples. The duties contain
// an ampersand and spaces, so they survive a form body only when the value is encoded.
T_Work sampleWork(const std::string& company) {
    T_Work w;
    w.starttime = "2018-07-01";
    w.todate = 1;
    w.companyName = company;
    w.jobs = "Java开发工程师";
    w.achievements = "负责订单系统 & 支付接口";
    return w;
}

T_Training sampleTraining(const std::string& agency) {
    T_Training t;
    t.starttime = "2019-03-01";
    t.endtime = "2019-05-01";
    t.agency = agency;
    t.course = "分布式系统";
    t.description = "微服务与消息队列";
    return t;
}

// The mobile number becomes the username. The checks are EXPECTs because a function that returns a
// value cannot use ASSERT, so a failed registration is reported and a member is still returned.
T_User MemberFixture::registerPerson(const std::string& mobile, const std::string& password) {
    const Raw sent = form(
        {{"mact", "reg"}, {"phonekey", "520831"}, {"act", "send_code"}, {"utype", "2"}, {"mobile", mobile}});
    EXPECT_EQ(sent.json["status"], 1) << sent.body;
    // The code is read after the first request has been answered; before that there would be none
    // for this registration.
    const Raw made = form({{"mact", "reg"},
                           {"phonekey", "520831"},
                           {"utype", "2"},
                           {"act", "phone_reg"},
                           {"verifycode", lastCode(mobile)},
                           {"mobile", mobile},
                           {"password", password}});
    EXPECT_EQ(made.json["status"], 1) << made.body;
    T_User user = memberOf(mobile, password);
    user.utype = 2;
    return user;
}

Raw MemberFixture::as(const std::string& mact, const T_User& user, const Fields& fields) {
    Fields all = {
        {"mact", mact}, {"phonekey", "520831"}, {"username", user.username}, {"userpwd", user.userpwd}};
    // Appended without looking for duplicates: a field that repeats a name such as username is
    // sent twice.
    all.insert(all.end(), fields.begin(), fields.end());
    return form(all);
}

void MemberFixture::expectRefusals(const T_User& user, const std::vector<Refused>& rows) {
    for (const auto& row : rows) {
        // Names the row in a failure message, since the rows share the same checks below; a failed
        // row does not stop the later ones.
        SCOPED_TRACE(row.mact + ": " + row.message);
        const Raw raw = as(row.mact, user, row.fields);
        EXPECT_EQ(raw.json["status"], 0) << raw.body;
        EXPECT_EQ(raw.json["errormsg"], row.message) << raw.body;
        EXPECT_TRUE(raw.json["data"].is_null()) << raw.body;
    }
}

Raw MemberFixture::from(const std::string& source, const std::string& mact, const Fields& fields,
                        const std::string& cookie) {
    // Fields are joined by a double ampersand, so one field act with value x gives
    // mact=login&&phonekey=520831&&act=x for the login request. Only the field values are encoded.
    std::string body = "mact=" + mact + "&&phonekey=520831";
    for (const auto& [name, value] : fields) body += "&&" + name + "=" + Form::encodeValue(value);
    return postFrom(source, "/sphone/index.php", body, cookie);
}

Raw MemberFixture::providerFrom(const std::string& source, const std::string& provider,
                                const std::string& action, const Fields& fields) {
    // Provider forms use a single ampersand, and the first field gets none before it.
    std::string body;
    for (const auto& [name, value] : fields)
        body += (body.empty() ? "" : "&") + name + "=" + Form::encodeValue(value);
    return postFrom(source, "/provider/" + provider + "/" + action, body, "");
}

Raw MemberFixture::postFrom(const std::string& source, const std::string& path, const std::string& body,
                            const std::string& cookie) {
    // Connection: close makes the service end the connection after its answer, which is what ends
    // the read loop below. Content-Length counts bytes, not characters.
    std::string request = "POST " + path +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n";
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    request += "\r\n" + body;
    Raw raw;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one and only the address is fixed.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(service->port()));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The bind must come before the connect, or the system would choose the source address itself.
    // MSG_NOSIGNAL turns a closed peer into an error instead of a signal that ends the test
    // program, and a partial send counts as failure.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 ||
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        ADD_FAILURE() << "cannot send from " << source;
        return raw;
    }
    std::string reply;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, got);
    ::close(fd);
    const size_t head = reply.find("\r\n\r\n");
    if (head == std::string::npos) return raw;
    // In "HTTP/1.1 200 OK" the first space is at index 8, so atoi starts at 9 and stops after 200.
    raw.http = std::atoi(reply.c_str() + reply.find(' ') + 1);
    raw.body = reply.substr(head + 4);
    if (auto json = base::parseJson(raw.body)) raw.json = *json;
    // The bound on head keeps body text that looks like a cookie header out of the list.
    for (size_t at = reply.find("\r\nSet-Cookie: "); at != std::string::npos && at < head;
         at = reply.find("\r\nSet-Cookie: ", at + 1)) {
        // The searched text is 14 characters long, line break included. The value ends at the
        // first semicolon or at the line end, so "sid=ab; Path=/" gives "sid=ab".
        const size_t start = at + 14;
        raw.cookies.push_back(reply.substr(start, reply.find_first_of(";\r", start) - start));
    }
    return raw;
}

}  // namespace servicetest
