#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/View.h"

namespace ui {
class ScrollView;
}

namespace kits {

// One block of a page's readable text.
struct WebParagraph {
    std::string text;
    int headingLevel = 0;  // 1 to 6 for h1 to h6, 0 for body text
    friend bool operator==(const WebParagraph&, const WebParagraph&) = default;
};

// The readable text of an HTML page, read with libxml2's HTML parser (forgiving, never touching the
// network): scripts, styles and the head are dropped; headings, paragraphs, list items, table rows
// and other blocks each give a paragraph; line breaks split paragraphs; pictures give their alt text;
// white space is folded. `contentType` may name the charset (else the page's own meta tag, else
// UTF-8).
std::vector<WebParagraph> readableText(std::string_view html, std::string_view contentType = {});

class WebView;

// What a web view tells about its loads; each call comes on the main queue. The defaults do nothing.
class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    // No reply, or an HTTP error status; the view is left blank.
    virtual void webViewDidFailLoad(WebView& webView, const std::string& error) {
        (void)webView;
        (void)error;
    }
};

// Shows a web page as its readable text in a scroll view, wrapped to the view's width. A load is one
// GET on the global queue; the text replaces what showed when the page has come.
class WebView : public ui::View {
  public:
    explicit WebView(const ui::Rect& frame = {});
    ~WebView() override;
    std::string className() const override { return "WebView"; }

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Starts loading the address exactly as given (a load under way is dropped).
    void loadRequest(const std::string& url);
    // Drops the load under way (no more delegate calls for it).
    void stopLoading();
    bool isLoading() const { return loading_; }
    // The address last asked for, exactly as given.
    const std::string& requestedURL() const { return requestedURL_; }

    // The page is laid out to the view's width (the text wraps; nothing scrolls sideways).
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }

    // What shows now.
    const std::vector<WebParagraph>& paragraphs() const { return paragraphs_; }
    ui::ScrollView& scrollView() { return *scroll_; }

    // Every address any web view was asked to load, in order (tests).
    static const std::vector<std::string>& requestLog();
    static void reset();

    void layoutSubviews() override;

  protected:
    void didMake() override;

  private:
    void show(std::vector<WebParagraph> paragraphs);
    void finish(uint64_t load, bool ok, std::vector<WebParagraph> paragraphs, const std::string& error);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::vector<WebParagraph> paragraphs_;
    std::string requestedURL_;
    uint64_t load_ = 0;  // the load under way; a stopped or replaced load's reports are dropped
    bool loading_ = false;
    bool scalesPageToFit_ = false;
};

// Tests: WebView::reset() (forgets the request log).
void resetWebViews();

}  // namespace kits
