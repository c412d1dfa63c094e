// The public lists' replies given again: a job search asked again, the store and the second of the
// service's clock the same, is answered without reading the store, whichever client asks; any write,
// through the operations or straight on the store's connection, and the next second (a job whose
// deadline passes) make the next search read the store again; what a search counts (its key among
// the hot words) it still counts for every client; and the replies kept are bounded.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "MemberFixture.h"
#include "service/ReplyCache.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

class RepliesGivenAgain : public MemberFixture {
  protected:
    struct Listed {
        std::string body;
        base::Json rows;
        int64_t work = 0;  // the instructions run on the store's read connections to answer it
    };
    // A job search from the client at `source`.
    Listed jobs(const Fields& fields, const std::string& source = "127.0.0.2") {
        std::atomic<int64_t> steps{0};
        service->store().countReadSteps(&steps);
        const Raw raw = from(source, "jobs", fields);
        service->store().countReadSteps(nullptr);
        EXPECT_EQ(raw.json["status"], 1) << raw.body;
        return {raw.body, raw.json["data"], steps.load()};
    }
    // Writes what the searches gathered (hot words) now: no background round writes between the
    // searches that follow.
    void settleCounts() { service->store().flushCounts(); }
    void write(const std::string& sql) {
        std::lock_guard lock(service->store().mutex());
        service->store().db().exec(sql);
    }
    static bool lists(const base::Json& rows, const std::string& name) {
        for (const auto& row : rows)
            if (row["jobs_name"] == name) return true;
        return false;
    }
    Raw publish(const std::string& name) {
        return from("127.0.0.5", "add_jobs",
                    {{"username", "demo_company"},
                     {"userpwd", "demo123"},
                     {"act", "save"},
                     {"add_mode", "1"},
                     {"jobs_name", name},
                     {"nature", "1"},
                     {"topclass", "5"},
                     {"category", "52"},
                     {"subclass", "522"},
                     {"amount", "3"},
                     {"district", "104"},
                     {"subsite_id", "4"},
                     {"wage", "3"},
                     {"education", "2"},
                     {"experience", "1"},
                     {"contents", "理货、盘点"},
                     {"contact", "王先生"},
                     {"telephone", "13910000001"}});
    }
    const Fields firstPage = {{"start", "0"}, {"row", "10"}, {"subsite_id", "4"}};
};

TEST_F(RepliesGivenAgain, ASearchAskedAgainIsAnsweredWithoutReadingTheStore) {
    const std::vector<Fields> searches = {
        {{"start", "0"}, {"row", "10"}, {"subsite_id", "4"}},
        {{"start", "0"}, {"row", "10"}, {"key", "开发"}, {"subsite_id", "4"}},
        {{"start", "1"}, {"row", "5"}, {"jobcategory", "2"}, {"settr", "30"}, {"key", "工程师"}},
    };
    for (const Fields& fields : searches) {
        SCOPED_TRACE(fields[2].second);
        // Its key counted already, by another search: the search gathers nothing that a background
        // round would write while it is asked again.
        Fields other = fields;
        other.push_back({"row", "9"});
        jobs(other);
        settleCounts();
        const Listed first = jobs(fields);
        EXPECT_GT(first.work, 0);
        EXPECT_FALSE(first.rows.empty());
        // The same reply, byte for byte, to the same client and to another.
        for (const char* source : {"127.0.0.2", "127.0.0.3"}) {
            const Listed again = jobs(fields, source);
            EXPECT_EQ(again.work, 0) << source;
            EXPECT_EQ(again.body, first.body) << source;
        }
        settleCounts();
    }
}

TEST_F(RepliesGivenAgain, EveryWriteShowsInTheNextSearch) {
    auto cached = [&] {
        settleCounts();
        jobs(firstPage);
        Listed again = jobs(firstPage);
        EXPECT_EQ(again.work, 0);
        return again;
    };
    // A job published through the script is the newest of its branch site.
    cached();
    ASSERT_EQ(publish("缓存后发布的职位").json["status"], 1);
    const Listed published = jobs(firstPage);
    EXPECT_GT(published.work, 0);
    ASSERT_TRUE(lists(published.rows, "缓存后发布的职位")) << published.body;
    // Deleted through the script, it leaves the list.
    const std::string id = std::to_string(count("SELECT MAX(id) FROM job"));
    cached();
    ASSERT_EQ(
        from("127.0.0.5", "delete_jobs", {{"username", "demo_company"}, {"userpwd", "demo123"}, {"id", id}})
            .json["status"],
        1);
    EXPECT_FALSE(lists(jobs(firstPage).rows, "缓存后发布的职位"));
    // A write straight on the store's connection, as the store's own rounds and seeding write.
    const Listed before = cached();
    const int64_t first = before.rows[0]["id"].get<int64_t>();
    write("UPDATE job SET jobs_name = '改过名的职位' WHERE id = " + std::to_string(first));
    const Listed renamed = jobs(firstPage);
    EXPECT_EQ(renamed.rows[0]["jobs_name"], "改过名的职位") << renamed.body;
}

TEST_F(RepliesGivenAgain, AJobWhoseDeadlinePassesLeavesTheListTheNextSecond) {
    const Listed before = jobs(firstPage);
    const int64_t first = before.rows[0]["id"].get<int64_t>();
    write("UPDATE job SET deadline = " + std::to_string(clock.load() + 1) +
          " WHERE id = " + std::to_string(first));
    settleCounts();
    ASSERT_EQ(jobs(firstPage).rows[0]["id"], first);
    ASSERT_EQ(jobs(firstPage).work, 0);
    // Nothing written, only the clock moved on: the job's last second is over.
    advance(1);
    const Listed after = jobs(firstPage);
    EXPECT_GT(after.work, 0);
    EXPECT_NE(after.rows[0]["id"], first) << after.body;
}

TEST_F(RepliesGivenAgain, ASearchAnsweredAgainCountsItsKeyForEveryClient) {
    auto counted = [&] {
        settleCounts();
        return count("SELECT COALESCE(MAX(w_hot), 0) FROM hotword WHERE w_word = '缓存热词'");
    };
    const Fields search = {{"start", "0"}, {"row", "10"}, {"key", "缓存热词"}};
    jobs(search, "127.0.0.2");
    EXPECT_EQ(counted(), 1);
    // Asked again by the same client, the word counts once a day as before.
    jobs(search, "127.0.0.2");
    EXPECT_EQ(jobs(search, "127.0.0.2").work, 0);
    // Another client, answered without the store, counts it as the first one did.
    EXPECT_EQ(jobs(search, "127.0.0.3").work, 0);
    EXPECT_EQ(counted(), 2);
}

TEST_F(RepliesGivenAgain, TheRepliesKeptAreBounded) {
    settleCounts();
    // A client that varies a field the list ignores asks for ever new replies: only so many are kept.
    auto page = [&](const std::string& note) {
        Fields fields = firstPage;
        fields.push_back({"note", note});
        return fields;
    };
    for (size_t i = 0; i < service::ReplyCache::kEntries; ++i) jobs(page(std::to_string(i)));
    jobs(page("one too many"));
    EXPECT_GT(jobs(page("one too many")).work, 0);
    EXPECT_EQ(jobs(page("0")).work, 0);
    // Nor is a request longer than the cache keeps requests.
    const Fields longest = page(std::string(service::ReplyCache::kLongestRequest, 'x'));
    advance(1);  // a second of its own, with room in it
    jobs(longest);
    EXPECT_GT(jobs(longest).work, 0);
}

TEST(ReplyCache, AReplyIsGivenOnlyAtItsGenerationAndSecond) {
    service::ReplyCache cache;
    cache.keep("request", 5, 100, "reply");
    EXPECT_EQ(cache.find("request", 5, 100), "reply");
    EXPECT_FALSE(cache.find("request", 6, 100));  // a commit since
    EXPECT_FALSE(cache.find("request", 5, 101));  // a second later
    // A reply read before a commit that the kept ones show is not kept, and takes none of their places.
    cache.keep("newer", 6, 100, "after the commit");
    cache.keep("older", 5, 100, "before the commit");
    EXPECT_EQ(cache.find("newer", 6, 100), "after the commit");
    EXPECT_FALSE(cache.find("older", 5, 100));
    EXPECT_FALSE(cache.find("older", 6, 100));
}

}  // namespace
