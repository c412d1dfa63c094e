#include "base/Regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Regex, WholeMatchWithUnicodeClasses) {
    const char* phone = "^1(3|5|4|7|8)\\d{9}$";
    const char* email = "^\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*$";
    const struct {
        const char* pattern;
        std::string text;
        bool matches;
    } cases[] = {
        {phone, "13812345678", true},
        {phone, "12812345678", false},
        {phone, "1381234567", false},
        {phone, "+8613812345678", false},
        {phone, "1381234567８", true},        // full-width eight is a decimal digit
        {phone, "1381234567\xD9\xA8", true},  // Arabic-Indic eight too
        {"\\d+", "12a", false},               // the whole text must match
        {"\\w+", "简历", true},               // Chinese characters are word characters
        {"\\w+", "a-b", false},
        {email, "zhang.san-li@mail.example.cn", true},
        {email, "张三@例子.中国", true},
        {email, "zhang@localhost", false},
        {"([", "([", false},  // an invalid pattern matches nothing
        {"\\d*", "", true},   // an empty text is a text
        {".", "\xFF", true},  // a byte that is no UTF-8 reads as one replacement character
        {"\\w", "\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(base::wholeMatch(c.pattern, c.text), c.matches);
    }
}

}  // namespace

namespace {

TEST(Regex, SharedPatternsFromManyThreads) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string number = "13" + std::to_string(100000000 + t * 1000 + i);
                if (!base::wholeMatch("^1(3|5|4|7|8)\\d{9}$", number)) ++wrong;
                if (base::wholeMatch("^1(3|5|4|7|8)\\d{9}$", number + "0")) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
