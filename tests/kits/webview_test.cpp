/*
 * Tests a simple web view that shows a page as plain paragraphs instead of rendering it. The first
 * part calls the text extraction directly with markup, character sets and pages that name other
 * resources. The second part loads pages from a server on the loopback interface and follows the
 * delegate's events, the paragraphs and the labels made from them. Loads report through the main
 * queue, so a test starts one, settles the loop and then looks at the result.
 */
#include "kits/WebView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loopback_pages.h"
#include "support/MainLoop.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

using kits::WebParagraph;

// Drops the heading level, for tests that care about the text alone.
std::vector<std::string> texts(const std::vector<WebParagraph>& paragraphs) {
    std::vector<std::string> out;
    out.reserve(paragraphs.size());
    for (const auto& p : paragraphs) out.push_back(p.text);
    return out;
}

TEST(ReadableText, Pages) {
    // An expected paragraph is its text and a level: 1 for h1, 3 for h3, and 0 for text that is
    // not a heading.
    struct Case {
        const char* name;
        std::string html;
        std::vector<WebParagraph> expected;
    };
    // Runs of spaces, tabs and line breaks fold into one space and the ends are trimmed, but a
    // non-breaking space is kept. A br starts a new paragraph, while inline tags such as b and an
    // image's alt text stay within theirs. An image without alt text adds nothing.
    const Case cases[] = {
        {"headings, paragraphs and a list, without script or style",
         "<html><head><title>T</title><style>p { color: red }</style>"
         "<script>var secret = 'hidden';</script></head><body>"
         "<h1>招聘会</h1><p>第一段\n   文字</p><script>alert('x')</script>"
         "<ul><li>一</li><li>二 <b>加粗</b></li></ul><h3>小标题</h3></body></html>",
         {{"招聘会", 1}, {"第一段 文字", 0}, {"一", 0}, {"二 加粗", 0}, {"小标题", 3}}},
        {"pictures become their alt text, line breaks split",
         "<p>看 <img src='http://example.invalid/x.png' alt='地图'> 这里<br>下一行</p><img src=y.png>",
         {{"看 地图 这里", 0}, {"下一行", 0}}},
        {"entities and white space folding", "<div>  a&amp;b&nbsp;c \t\n d </div>", {{"a&b\u00a0c d", 0}}},
        {"broken markup is read as far as it goes",
         "<p>open <b>bold <i>both</p><p>next",
         {{"open bold both", 0}, {"next", 0}}},
        {"a text with no markup at all", "just words", {{"just words", 0}}},
        {"an empty page", "", {}},
        {"noscript, forms and comments give nothing",
         "<noscript>enable js</noscript><!-- c --><form><input value=v></form>",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kits::readableText(c.html), c.expected);
    }
}

TEST(ReadableText, CharsetFromTheReplyOrThePage) {
    const std::string gbk = "<p>\xd6\xd0\xce\xc4</p>";  // "中文" in GBK
    // The same bytes are read with the character set from the reply's content type, and below with
    // the one from the page's own meta tag.
    EXPECT_EQ(texts(kits::readableText(gbk, "text/html; charset=GBK")), std::vector<std::string>{"中文"});
    EXPECT_EQ(texts(kits::readableText("<meta charset=\"gbk\">" + gbk)), std::vector<std::string>{"中文"});
    EXPECT_EQ(texts(kits::readableText("<p>中文</p>")), std::vector<std::string>{"中文"})
        << "UTF-8 by default";
}

TEST(ReadableText, NeverFetchesWhatThePageNames) {
    kitstest::LoopbackPages server;
    // The document type and the image both point at the test server, so a fetch of either would
    // show up in its hit counts.
    const std::string html = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0//EN\" \"" + server.url("/dtd") +
                             "\"><html><body><p>text</p><img src=\"" + server.url("/img") +
                             "\" alt=\"pic\"></body></html>";
    EXPECT_EQ(texts(kits::readableText(html)), (std::vector<std::string>{"text", "pic"}));
    EXPECT_EQ(server.hits("/dtd"), 0);
    EXPECT_EQ(server.hits("/img"), 0);
}

// Records the order of the delegate's calls. The error text is dropped, so tests do not depend on
// its wording.
struct LoadLog : kits::WebViewDelegate {
    std::vector<std::string> events;
    void webViewDidStartLoad(kits::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(kits::WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoad(kits::WebView&, const std::string&) override { events.push_back("fail"); }
};

class WebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kits::resetWebViews();
        web_ = ui::make<kits::WebView>(ui::Rect(0, 0, 320, 480));
        web_->setDelegate(log_);
    }
    void TearDown() override {
        // Lets loads that are still under way finish before the shared state of the web views is
        // cleared.
        loop_.settle();
        kits::resetWebViews();
    }

    // Members are destroyed in reverse order, so the web view goes before the server and the loop
    // it was used with.
    testsupport::MainLoop loop_;
    kitstest::LoopbackPages server_;
    std::shared_ptr<kits::WebView> web_;
    std::shared_ptr<LoadLog> log_ = std::make_shared<LoadLog>();
};

TEST_F(WebViewTest, LoadsAPageAndShowsItsText) {
    server_.serve("/sphone/index.php",
                  {200,
                   "<html><head><script>document.write('no')</script></head><body><h2>标题</h2>"
                   "<p>正文第一段</p><ul><li>甲</li><li>乙</li></ul></body></html>"});
    // The address exactly as a screen builds it: "&&"-joined, nothing escaped.
    const std::string url = server_.url("/sphone/index.php") + "?mact=news_show&&phonekey=abc&&id=42";
    web_->loadRequest(url);
    EXPECT_EQ(web_->requestedURL(), url);
    EXPECT_EQ(kits::WebView::requestLog(), std::vector<std::string>{url});
    // The view counts as loading as soon as the request is made, even though the start event has
    // not been delivered yet.
    EXPECT_TRUE(web_->isLoading());
    EXPECT_TRUE(log_->events.empty()) << "reports come through the main queue";
    loop_.settle();
    EXPECT_EQ(log_->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(web_->isLoading());
    // The server must see the query exactly as written, with the doubled "&&" neither merged nor
    // escaped.
    EXPECT_EQ(server_.lastTarget(), "/sphone/index.php?mact=news_show&&phonekey=abc&&id=42");
    EXPECT_EQ(texts(web_->paragraphs()), (std::vector<std::string>{"标题", "正文第一段", "甲", "乙"}));

    // Shown as labels in the scroll view, one under the other, wrapped to the width.
    web_->layoutIfNeeded();
    // Four paragraphs should give four labels, in the order of the page.
    std::vector<ui::Label*> labels;
    ui::collectViews(web_->scrollView(), labels);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0]->text(), "标题");
    for (size_t i = 1; i < labels.size(); ++i) {
        // Strictly greater, so there has to be a gap between one label and the next.
        EXPECT_GT(labels[i]->frame().y(), labels[i - 1]->frame().maxY());
        EXPECT_LE(labels[i]->frame().maxX(), 320);
    }
    // The scroll view's content must reach the end of the last label, or the end of a long page
    // could not be scrolled into view.
    EXPECT_GE(web_->scrollView().contentSize().height, labels.back()->frame().maxY());
}

TEST_F(WebViewTest, FailuresReportAndLeaveTheViewBlank) {
    server_.serve("/ok", {200, "<p>old page</p>"});
    server_.serve("/error", {500, "<p>server error page</p>"});
    web_->loadRequest(server_.url("/ok"));
    loop_.settle();
    // Makes sure a page is showing first, otherwise the blank view expected below would prove
    // nothing.
    ASSERT_EQ(web_->paragraphs().size(), 1u);

    struct Case {
        const char* name;
        std::string url;
    };
    // The failures come from different stages: a reply with an error status, a connection that is
    // refused, and an address that cannot be used at all. They must look the same to the delegate,
    // so even the last one reports a start before it fails.
    const Case cases[] = {
        {"an HTTP error", server_.url("/error")},
        {"a page that is not there", server_.url("/nothing")},
        {"no server", "http://127.0.0.1:1/closed"},
        {"not an address", "::: nonsense"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so the events compared below belong to this load
        // alone.
        log_->events.clear();
        web_->loadRequest(c.url);
        loop_.settle();
        EXPECT_EQ(log_->events, (std::vector<std::string>{"start", "fail"}));
        EXPECT_TRUE(web_->paragraphs().empty());
        EXPECT_EQ(web_->requestedURL(), c.url);
    }
}

TEST_F(WebViewTest, ANewLoadReplacesTheOneUnderWay) {
    // The reply is held back for 0.3 seconds, so the second load begins while this one is still
    // waiting.
    server_.serve("/slow", {200, "<p>slow</p>", "text/html", 0.3});
    server_.serve("/fast", {200, "<p>fast</p>"});
    web_->loadRequest(server_.url("/slow"));
    web_->loadRequest(server_.url("/fast"));
    loop_.settle();
    EXPECT_EQ(texts(web_->paragraphs()), std::vector<std::string>{"fast"});
    // Two loads were asked for, but there is one start and one finish: the replaced load reports
    // neither.
    EXPECT_EQ(log_->events, (std::vector<std::string>{"start", "finish"}));

    // The text of the fast page has to survive this, so asking for a new load must not blank the
    // view by itself.
    web_->loadRequest(server_.url("/slow"));
    web_->stopLoading();
    loop_.settle();
    EXPECT_EQ(texts(web_->paragraphs()), std::vector<std::string>{"fast"})
        << "a stopped load changes nothing";
}

}  // namespace
