// Eight clients make mixed requests against one service: none fails and every write is counted.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ServiceFixture.h"
#include "net/Form.h"

using servicetest::ServiceFixture;

namespace {

// Every client is the loopback address here: it may make the members the load needs, and each of
// its eight clients may wait for its turn to hash a password (a registration, a company's login) at
// once, which the share of one client network would refuse beyond the fourth waiting.
class Load : public ServiceFixture {
  protected:
    // The limits are written into config before restartService(), so that the service the tests
    // talk to is started with them.
    Load() {
        config.membersPerClientHour = 100000;
        config.hashWaitingPerNetwork = 8;
        restartService();
    }
};

// Builds a request body by appending each field after a fixed first one, joined by a double
// ampersand: the field mact with value jobs adds &&mact=jobs. Only values are encoded, so field
// names must be plain text already.
std::string body(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text = "phonekey=520831";
    for (const auto& [name, value] : fields) text += "&&" + name + "=" + Form::encodeValue(value);
    return text;
}

TEST_F(Load, EightClientsTenThousandMixedRequests) {
    constexpr int kThreads = 8;
    // Keep this a multiple of 10. Each client then runs whole cycles of the switch below (1250 /
    // 10 = 125), and the exact totals expected at the end rest on that.
    constexpr int kPerThread = 1250;
    // Every client shares one address, whose hourly share of new jobs is not what this measures.
    config.jobsPerCompanyHour = config.jobsPerAddressHour = kThreads * kPerThread;
    // The constructor's restart came before these two limits were set, so another is needed. It
    // must also precede the clients, which ask the service for its port.
    restartService();
    // Starting values, so that the checks at the end compare differences and do not depend on what
    // the database already holds. Ids 1 to 20 are the ones the clients view.
    const int64_t clicksBefore = count("SELECT SUM(click) FROM job WHERE id <= 20");
    const int64_t membersBefore = count("SELECT COUNT(*) FROM member");
    const int64_t jobsBefore = count("SELECT COUNT(*) FROM job");
    // SUM over no rows is NULL; IFNULL makes it 0 when the word has no row yet.
    const int64_t hotBefore = count("SELECT IFNULL(SUM(w_hot), 0) FROM hotword WHERE w_word = '负载测试'");

    std::atomic<int> failures{0}, shows{0}, registrations{0}, publishes{0}, keyed{0};
    std::mutex firstFailureMutex;
    std::string firstFailure;  // what the first request that failed was answered
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // The client number is captured by value because the loop changes it while threads run.
        // Everything else is shared by reference and outlives the threads, which are joined before
        // the test ends.
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", service->port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // Returns null for a missing answer, a status other than 200 or a body that does not
            // parse, so callers need only is_object() to tell a usable reply.
            auto call = [&](const std::string& text) -> base::Json {
                auto result = client.Post("/sphone/index.php", text, "application/x-www-form-urlencoded");
                if (!result || result->status != 200) return nullptr;
                auto json = base::parseJson(result->body);
                return json ? *json : base::Json(nullptr);
            };
            for (int i = 0; i < kPerThread; ++i) {
                base::Json reply;
                switch (i % 10) {
                    case 0:
                    case 1:
                    case 2:
                        reply = call(
                            body({{"mact", "jobs"}, {"start", std::to_string(i % 5)}, {"subsite_id", "4"}}));
                        break;
                    case 3:
                        reply = call(body({{"mact", "jobs"}, {"key", "负载测试"}}));
                        if (reply.is_object() && reply["status"] == 1) ++keyed;
                        break;
                    case 4:
                    case 5:
                    case 6:
                        // Ids stay within 1 to 20, and clients overlap on them: client 0 at i = 5
                        // and client 1 at i = 4 both ask for id 6, so views of one job can be
                        // counted at the same time.
                        reply = call(body({{"mact", "jobs_show"}, {"id", std::to_string(1 + (i + t) % 20)}}));
                        if (reply.is_object() && reply["status"] == 1) ++shows;
                        break;
                    case 7: {
                        // Client and step together make the name unique, as in load_3_17, so no
                        // registration collides with another of this run.
                        const std::string name = "load_" + std::to_string(t) + "_" + std::to_string(i);
                        reply = call(body({{"mact", "reg"},
                                           {"utype", "2"},
                                           {"act", "email_reg"},
                                           {"username", name},
                                           {"email", name + "@example.com"},
                                           {"password", "secret1"},
                                           {"password_two", "secret1"}}));
                        if (reply.is_object() && reply["status"] == 1) ++registrations;
                        break;
                    }
                    case 8: {
                        // Publish a job as one of the Shanghai companies, then delete it again (the open job
                        // limit stays far away).
                        const std::string company = "hr" + std::to_string(11 + t);
                        // Each client publishes as its own company, hr11 for client 0 up to hr18
                        // for client 7, and sends the login with the request itself.
                        reply = call(body({{"mact", "add_jobs"},
                                           {"username", company},
                                           {"userpwd", "demo123"},
                                           {"act", "save"},
                                           {"add_mode", "1"},
                                           {"jobs_name", "负载职位"},
                                           {"nature", "1"},
                                           {"topclass", "1"},
                                           {"category", "12"},
                                           {"subclass", "121"},
                                           {"amount", "1"},
                                           {"district", "0"},
                                           {"subsite_id", "5"},
                                           {"wage", "4"},
                                           {"education", "4"},
                                           {"experience", "2"},
                                           {"contents", "x"},
                                           {"contact", "王"},
                                           {"telephone", "13912345678"}}));
                        if (reply.is_object() && reply["status"] == 1) {
                            ++publishes;
                            const auto id = reply["data"]["pid"].get<int64_t>();
                            // The reply of the deletion replaces that of the publishing, so the
                            // common check below judges the deletion; if publishing failed, its
                            // own reply is still there to be judged.
                            reply = call(body({{"mact", "delete_jobs"},
                                               {"username", company},
                                               {"userpwd", "demo123"},
                                               {"id", std::to_string(id)}}));
                        }
                        break;
                    }
                    default:
                        reply = call(
                            body({{"mact", i % 20 == 9 ? "hotword" : "classify"}, {"categorytype", "jobs"}}));
                }
                if (!reply.is_object() || reply["status"] != 1) {
                    // The increment returns the old value, so exactly one thread sees 0 and writes
                    // the text, however many fail together.
                    if (failures++ == 0) {
                        const std::lock_guard lock(firstFailureMutex);
                        firstFailure = "request " + std::to_string(i) + " of client " + std::to_string(t) +
                                       ": " + (reply.is_null() ? std::string("no reply") : reply.dump());
                    }
                }
            }
        });
    }
    // After the joins no thread writes any more, so firstFailure can be read without its mutex.
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(failures.load(), 0) << "the first: " << firstFailure;
    // Three of every ten requests are views: 10000 * 3 / 10 = 3000.
    EXPECT_EQ(shows.load(), kThreads * kPerThread * 3 / 10);
    EXPECT_EQ(count("SELECT SUM(click) FROM job WHERE id <= 20"), clicksBefore + shows.load());
    EXPECT_EQ(count("SELECT COUNT(*) FROM member"), membersBefore + registrations.load());
    EXPECT_EQ(registrations.load(), kThreads * kPerThread / 10);
    // Deleted jobs still count here, because deletion keeps the row and marks it, as the next
    // query checks.
    EXPECT_EQ(count("SELECT COUNT(*) FROM job"), jobsBefore + publishes.load());
    EXPECT_EQ(count("SELECT COUNT(*) FROM job WHERE jobs_name = '负载职位' AND deleted = 1"),
              publishes.load());
    // The clients share one address, which counts a word once a day.
    ASSERT_GT(keyed.load(), 0);
    EXPECT_EQ(count("SELECT IFNULL(SUM(w_hot), 0) FROM hotword WHERE w_word = '负载测试'"), hotBefore + 1);
}

}  // namespace
