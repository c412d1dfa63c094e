/*
 * Fetches a web page, reduces its HTML to paragraphs and shows each paragraph as a label in a
 * scroll view. A load takes a new number on the main thread, then fetches and parses on the global
 * queue, where the view is held weakly, and comes back to the main queue to replace the labels.
 * The number decides whether a start or a result still counts, so a stopped or replaced load ends
 * silently. Parsing walks the libxml2 tree into a collector that folds white space. The parser
 * handle and the request log are shared by all web views.
 */
#include "kits/WebView.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <optional>

#include "base/Http.h"
#include "base/Queue.h"
#include "base/SharedLibrary.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace kits {

namespace {

constexpr double kTimeoutSeconds = 30;
constexpr double kMargin = 8;
constexpr double kSpacing = 10;

// The cast to unsigned char is needed because tolower is undefined for negative values, which the
// bytes of UTF-8 text beyond ASCII can be.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements dropped with everything inside them: walk does not descend into these, so a button's
// caption is lost along with the button.
bool skipped(std::string_view name) {
    return oneOf(name, {"script", "style", "head", "title", "template", "noscript", "iframe", "object",
                        "embed", "svg", "canvas", "select", "button", "input", "textarea"});
}

// Elements that end the paragraph before them and their own paragraph after them. Table cells are
// in the list, so a row with the cells "a" and "b" gives two paragraphs.
bool block(std::string_view name) {
    return oneOf(name,
                 {"p",        "div",     "h1",    "h2",      "h3",         "h4",     "h5",         "h6",
                  "li",       "ul",      "ol",    "dl",      "dt",         "dd",     "table",      "tr",
                  "thead",    "tbody",   "tfoot", "caption", "blockquote", "pre",    "section",    "article",
                  "header",   "footer",  "nav",   "aside",   "main",       "figure", "figcaption", "form",
                  "fieldset", "address", "hr",    "body",    "html",       "center", "td",         "th"});
}

// Expects a lower-case name. "h3" gives '3' - '0' = 3, while "hr" and "h7" give 0.
int headingLevel(std::string_view name) {
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') return name[1] - '0';
    return 0;
}

// Gathers text into paragraphs, folding white space.
class Collector {
  public:
    // White space is only remembered, and written as one space before the next visible character.
    // Leading and trailing space therefore vanishes, and folding works across calls: "a " followed
    // by " b" gives "a b".
    void text(std::string_view s) {
        for (const char c : s) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                space_ = true;
                continue;
            }
            if (space_ && !current_.empty()) current_ += ' ';
            space_ = false;
            current_ += c;
        }
    }
    // Ends the paragraph; an empty one is not stored. The level falls back to body text, so a
    // heading must set its level after the flush that precedes it.
    void flush() {
        if (!current_.empty()) out_.push_back({current_, level_});
        current_.clear();
        space_ = false;
        level_ = 0;
    }
    void setLevel(int level) { level_ = level; }
    std::vector<WebParagraph> take() {
        flush();
        return std::move(out_);
    }

  private:
    std::vector<WebParagraph> out_;
    std::string current_;
    bool space_ = false;
    int level_ = 0;
};

// The text of an element's attribute (its name in any case), or none when it has none.
std::optional<std::string> attribute(const xmlNode& element, std::string_view wanted) {
    // The first attribute of that name wins. Its value may be spread over several child nodes,
    // which are joined; an attribute without a value gives an empty string, not none.
    for (const xmlAttr* a = element.properties; a; a = a->next) {
        if (!a->name || lower(reinterpret_cast<const char*>(a->name)) != wanted) continue;
        std::string value;
        for (const xmlNode* part = a->children; part; part = part->next) {
            if (part->content) value += reinterpret_cast<const char*>(part->content);
        }
        return value;
    }
    return std::nullopt;
}

// Visits the children in document order, recursing once per nesting level. A null node gives
// nothing, and comments and other node types are passed over.
void walk(xmlNode* node, Collector& out) {
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content) out.text(reinterpret_cast<const char*>(child->content));
            continue;
        }
        if (child->type != XML_ELEMENT_NODE || !child->name) continue;
        const std::string name = lower(reinterpret_cast<const char*>(child->name));
        if (skipped(name)) continue;
        if (name == "br") {
            out.flush();
        } else if (name == "img") {
            if (const std::optional<std::string> alt = attribute(*child, "alt")) {
                // The spaces keep the alt text from running into its neighbours, and the collector
                // folds any surplus: "a", a picture with alt "x" and "b" give "a x b".
                out.text(" ");
                out.text(*alt);
                out.text(" ");
            }
        } else if (block(name)) {
            out.flush();
            const int level = headingLevel(name);
            if (level) out.setLevel(level);
            walk(child, out);
            // A line break or nested block inside the heading has flushed and so zeroed the level.
            // Setting it again gives the text still pending its level: in an h2 holding "a", a br
            // and "b", both parts get level 2.
            if (level) out.setLevel(level);
            out.flush();
        } else {
            walk(child, out);
        }
    }
}

// The charset named by a Content-Type value, or "".
std::string charsetOf(std::string_view contentType) {
    // For example, text/html; charset="UTF-8"; x is lower-cased, cut at the semicolon after the
    // value and stripped of its quotes, which leaves utf-8.
    const std::string type = lower(contentType);
    const size_t at = type.find("charset=");
    if (at == std::string::npos) return {};
    std::string value = type.substr(at + 8);
    const size_t end = value.find_first_of(";, ");
    if (end != std::string::npos) value.resize(end);
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    value.erase(std::remove(value.begin(), value.end(), '\''), value.end());
    return value;
}

// The HTML parser of libxml2, opened the first time a page is read: the program does not link it (nor
// the Unicode libraries it brings), so a start that shows no web page never maps it.
struct HtmlParser {
    // The pointer types come from libxml2's own declarations, so calls through them are checked
    // like direct ones. The struct counts as usable when all three are set.
    decltype(&::xmlInitParser) init = nullptr;
    decltype(&::htmlReadMemory) read = nullptr;
    decltype(&::xmlFreeDoc) freeDoc = nullptr;
    explicit operator bool() const { return init && read && freeDoc; }
};

// The static is built once even when several loads parse at the same time on the global queue. A
// failure to open is kept too, so it is reported once and not tried again.
const HtmlParser& htmlParser() {
    static const HtmlParser parser = [] {
        HtmlParser p;
        // Static, so that the library object outlives this function and the pointers found in it
        // stay valid.
        static const base::SharedLibrary library("libxml2.so.2");
        if (!library.opened()) {
            std::fprintf(stderr, "kelvaro: web pages cannot be read: %s\n", library.failure().c_str());
            return p;
        }
        library.find(p.init, "xmlInitParser");
        library.find(p.read, "htmlReadMemory");
        library.find(p.freeDoc, "xmlFreeDoc");
        if (p) p.init();
        return p;
    }();
    return parser;
}

// Has no lock, so loading, reading the log and resetting it belong on one thread.
std::vector<std::string>& requests() {
    static std::vector<std::string> log;
    return log;
}

}  // namespace

// Touches no view, so loadRequest can run it off the main thread. An empty result can mean empty
// input, no parser, a failed parse or a page without text.
std::vector<WebParagraph> readableText(std::string_view html, std::string_view contentType) {
    if (html.empty()) return {};
    const HtmlParser& parser = htmlParser();
    if (!parser) return {};
    std::string encoding = charsetOf(contentType);
    if (encoding.empty()) {
        // The page's own meta tag decides when it has one; otherwise the text is taken as UTF-8.
        const std::string head = lower(html.substr(0, 4096));
        // The word "charset" anywhere in the first 4096 bytes leaves the encoding empty, and the
        // null passed below then lets libxml2 work it out.
        if (head.find("charset") == std::string::npos) encoding = "utf-8";
    }
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    // The parser takes the size as an int, so a longer page is cut at the largest 32-bit value
    // instead of wrapping to a negative one.
    htmlDocPtr doc = parser.read(html.data(), int(std::min<size_t>(html.size(), 0x7fffffff)), nullptr,
                                 encoding.empty() ? nullptr : encoding.c_str(), options);
    if (!doc) return {};
    Collector out;
    // The cast works because libxml2 gives documents and nodes the same leading fields, children
    // among them. The collector copies the text, so the tree can be freed before its result is
    // taken.
    walk(reinterpret_cast<xmlNode*>(doc), out);
    parser.freeDoc(doc);
    return out.take();
}

// ---- WebView

WebView::WebView(const ui::Rect& frame) : View(frame) {
    setBackgroundColor(gfx::Color::white());
}

WebView::~WebView() = default;

// The scroll view does not exist before this runs, and show, layoutSubviews and scrollView use it
// without a check.
void WebView::didMake() {
    scroll_ = ui::make<ui::ScrollView>(bounds());
    scroll_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scroll_->setAlwaysBounceVertical(true);
    addSubview(scroll_);
}

const std::vector<std::string>& WebView::requestLog() {
    return requests();
}

void WebView::reset() {
    requests().clear();
}

void resetWebViews() {
    WebView::reset();
}

void WebView::loadRequest(const std::string& url) {
    requestedURL_ = url;
    requests().push_back(url);
    // The new number retires the load before it: blocks already queued carry the old number and
    // drop out when they compare.
    const uint64_t load = ++load_;
    loading_ = true;
    const std::weak_ptr<View> weak = weak_from_this();
    // Queued, so the delegate is not called from inside loadRequest, and a stopLoading in the same
    // turn still suppresses the start report.
    base::mainQueue().async([weak, load] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->load_ != load) return;
        if (auto d = self->delegate_.lock()) d->webViewDidStartLoad(*self);
    });
    // Works on copies and a weak pointer, so the view may go away during the request. A retired
    // load still runs to its end here; finish discards its result.
    base::globalQueue().async([weak, load, url] {
        base::http::Request request;
        request.method = "GET";
        request.url = url;
        request.timeoutSeconds = kTimeoutSeconds;
        const auto response = base::http::send(request);
        bool ok = false;
        std::string error;
        std::vector<WebParagraph> text;
        if (!response) {
            error = "the page could not be reached";
        } else if (response->status < 200 || response->status >= 300) {
            error = "HTTP " + std::to_string(response->status);
        } else {
            ok = true;
            std::string contentType;
            // Header names are matched in any case; when the header is repeated, the last one
            // counts.
            for (const auto& [name, value] : response->headers) {
                if (lower(name) == "content-type") contentType = value;
            }
            text = readableText(response->body, contentType);
        }
        base::mainQueue().async([weak, load, ok, text = std::move(text), error]() mutable {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
                self->finish(load, ok, std::move(text), error);
        });
    });
}

// Leaves the page on show and calls no delegate; the raised number is what silences the blocks
// still queued.
void WebView::stopLoading() {
    ++load_;
    loading_ = false;
}

void WebView::finish(uint64_t load, bool ok, std::vector<WebParagraph> paragraphs, const std::string& error) {
    if (load != load_) return;
    // The state and the labels are brought up to date before the delegate is told, so the delegate
    // may read the paragraphs or start another load from its callback.
    loading_ = false;
    show(ok ? std::move(paragraphs) : std::vector<WebParagraph>());
    if (auto d = delegate_.lock()) {
        if (ok) {
            d->webViewDidFinishLoad(*this);
        } else {
            d->webViewDidFailLoad(*this, error);
        }
    }
}

void WebView::show(std::vector<WebParagraph> paragraphs) {
    paragraphs_ = std::move(paragraphs);
    // The scroll view's own bars stay; only the page's labels go.
    std::vector<ui::ViewPtr> old;
    // The labels are gathered first because removing one changes the list being walked.
    for (const auto& sub : scroll_->subviews()) {
        if (dynamic_cast<ui::Label*>(sub.get())) old.push_back(sub);
    }
    for (const auto& view : old) view->removeFromSuperview();
    for (const WebParagraph& p : paragraphs_) {
        auto label = ui::make<ui::Label>();
        label->setNumberOfLines(0);
        label->setLineBreakMode(gfx::LineBreak::WordWrap);
        label->setText(p.text);
        if (p.headingLevel > 0) {
            // Levels 1 to 4 give 22, 20, 18 and 16; levels 5 and 6 would give 14 and 12 and are
            // held at 15, the body size.
            label->setFont(gfx::Font::boldSystem(std::max(15.0, 24.0 - 2.0 * p.headingLevel)));
        } else {
            label->setFont(gfx::Font::system(15));
        }
        scroll_->addSubview(label);
    }
    scroll_->setContentOffset({0, 0});
    setNeedsLayout();
}

// Stacks the labels in subview order, which is page order because show adds them that way. Labels
// 20 and 30 high land at y = 8 and y = 38, and the content height becomes 78. The width is held at
// zero for a view narrower than its margins.
void WebView::layoutSubviews() {
    const double width = std::max(0.0, bounds().width() - 2 * kMargin);
    double y = kMargin;
    for (const auto& sub : scroll_->subviews()) {
        auto* label = dynamic_cast<ui::Label*>(sub.get());
        if (!label) continue;
        const ui::Size fit = label->sizeThatFits({width, 0});
        label->setFrame(ui::Rect(kMargin, y, width, fit.height));
        y += fit.height + kSpacing;
    }
    scroll_->setContentSize({bounds().width(), y});
}

}  // namespace kits
