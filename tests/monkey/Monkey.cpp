/*
 * Drives the application with random but repeatable user input and stops at the first step after
 * which the screen breaks an invariant. walk() cuts the requested steps into episodes, gives each
 * its own seed and an application launched afresh, and calls begin(), then step() until the steps
 * are used up or a problem appears, then end(). A step lets running outages expire, draws one
 * weighted action, plays it through the device and then inspects what is on screen. The position,
 * the last actions and the command to repeat them also go into fixed global buffers, which the
 * crash handlers print if the process dies before walk() can report. Reports can be repeated
 * because the actions are chosen from one generator per episode, so the number and order of draws
 * are part of the behaviour.
 */
#include "Monkey.h"

#include <cxxabi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/AppFixture.h"
#include "base/Queue.h"
#include "base/Reachability.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "frame/CustomAlertView.h"
#include "frame/CustomNavigationController.h"
#include "service/Service.h"
#include "state/ServiceConfig.h"
#include "support/StandIn.h"
#include "support/TempFolder.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Control.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
// Clang tells of its sanitizers through __has_feature, GCC through __SANITIZE_ADDRESS__ below.
// Both lead to the same macro, which decides whether the death callback exists to be registered.
#define KELVARO_MONKEY_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELVARO_MONKEY_SANITIZER 1
#endif
#ifdef KELVARO_MONKEY_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

namespace fs = std::filesystem;

namespace {

// ---- where the walk is and what it did last, kept in fixed buffers so that a crash or a sanitizer
// report can print them from a signal handler.

constexpr size_t kLogLines = 40;
// Bytes per line including the closing zero, so at most 299 bytes of text are kept. The full text
// of an action still reaches the trace output, which does not go through these buffers.
constexpr size_t kLineBytes = 300;
// A ring: line number i lives in slot i % kLogLines, and a new line overwrites the one written 40
// lines earlier. Plain arrays can be read in a signal handler, where allocating or locking could
// hang.
char g_log[kLogLines][kLineBytes];
size_t g_logCount = 0;  // lines written in this episode
// Rewritten at the launch of an episode, at the start of each step and at the end of the walk,
// before the work it describes, so a crash is put down to the right step.
char g_where[kLineBytes];
// The command that runs just the current episode again. It is built beforehand, because a signal
// handler cannot safely put strings together.
char g_repeat[kLineBytes];
// Set once the details are out. A failure reported by walk() sets it as well, so that dying during
// the tear-down does not print them a second time.
std::atomic<bool> g_printed{false};

// Cuts the text to fit and always ends it with a zero, so the readers can rely on strlen. The
// target has to be a buffer of kLineBytes.
void copyLine(char* to, const std::string& text) {
    const size_t n = std::min(text.size(), kLineBytes - 1);
    std::memcpy(to, text.data(), n);
    to[n] = 0;
}

// write() may take only part of the text, so the loop goes on from where it stopped. An error or a
// zero result ends the attempt, since a dying process has nowhere else to complain.
void writeAll(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= size_t(n);
    }
}

// The recent actions, oldest first.
std::string recentActions() {
    std::string out;
    // Until the ring has wrapped this is 0; afterwards it is the oldest line still held. With 45
    // lines written it is 5, and the loop reads slots 5 to 39 and then 0 to 4, which is the order
    // they were written in.
    const size_t first = g_logCount > kLogLines ? g_logCount - kLogLines : 0;
    for (size_t i = first; i < g_logCount; ++i) {
        out += "  ";
        out += g_log[i % kLogLines];
        out += "\n";
    }
    return out;
}

// Async-signal-safe: the position and the recent actions.
void printWhereAndRecent() {
    // The exchange lets a single caller through. One death can come here more than once, for
    // example from the terminate handler and then from the SIGABRT that its abort() raises.
    if (g_printed.exchange(true)) return;
    writeAll("\n==== monkey: the walk died at ");
    writeAll(g_where);
    writeAll("\n==== the last actions, oldest first:\n");
    const size_t first = g_logCount > kLogLines ? g_logCount - kLogLines : 0;
    for (size_t i = first; i < g_logCount; ++i) {
        writeAll("  ");
        writeAll(g_log[i % kLogLines]);
        writeAll("\n");
    }
    writeAll("==== repeat with: ");
    writeAll(g_repeat);
    writeAll("\n");
}

// Prints, then puts the default action back and raises the same signal again. The signal is
// blocked while its handler runs, so the second one is delivered on return and the process ends
// with the status of the original crash.
void onFatalSignal(int signal) {
    printWhereAndRecent();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installCrashReporters() {
    // Handlers belong to the process, while walk() may be called by several tests. Installing them
    // once is enough, and a second pass would find this function's own handlers already in place.
    static bool installed = false;
    if (installed) return;
    installed = true;
#ifdef KELVARO_MONKEY_SANITIZER
    // The sanitizer calls this just before it ends the process, which covers errors it finds
    // without a signal being raised.
    __sanitizer_set_death_callback(&printWhereAndRecent);
#endif
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction action {};
        action.sa_handler = &onFatalSignal;
        sigemptyset(&action.sa_mask);
        // Keeps a handler the sanitizer installed for SEGV: it reports and then calls the callback.
        struct sigaction old {};
        ::sigaction(signal, nullptr, &old);
        // A signal that already has a real handler is left alone. SIGABRT is the exception and is
        // always taken over, because the terminate handler and failed assertions end in abort().
        if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN && signal != SIGABRT) continue;
        ::sigaction(signal, &action, nullptr);
    }
    // Reached when an exception leaves a thread or a place that walk() does not catch from.
    // Printing comes first; the abort() then enters onFatalSignal, which finds g_printed set and
    // just lets the process die.
    std::set_terminate([] {
        printWhereAndRecent();
        std::abort();
    });
}

// ---- randomness

uint64_t splitmix(uint64_t x) {
    // The arithmetic wraps at 64 bits by design. Each stage can be undone (an addition, xors with
    // a shifted copy, multiplications by odd numbers), so two different inputs never give the same
    // result, and neighbouring seeds still come out far apart.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A small generator whose sequence is the same on every platform and standard library.
class Rng {
  public:
    // The seed is mixed once before use, so small seeds such as 1 and 2 do not start from similar
    // states.
    explicit Rng(uint64_t seed) : state_(splitmix(seed)) {}
    uint64_t next() {
        // The new state is also the number handed out. The sequence therefore depends on nothing
        // but the seed and how many numbers were drawn before.
        state_ = splitmix(state_);
        return state_;
    }
    // 0 .. n-1 (n > 0)
    size_t below(size_t n) { return size_t(next() % n); }
    // Both ends can come up, and low must not exceed high. between(1, 5) asks for below(5), which
    // is 0 to 4, and adds 1. A negative low works too, since the unsigned difference wraps back to
    // the right count.
    int between(int low, int high) { return low + int(below(size_t(high) - size_t(low) + 1)); }
    double real(double low, double high) {
        // The shift leaves 53 random bits, as many as a double holds exactly, and dividing by 2^53
        // gives a fraction from 0 up to but not including 1. The standard distributions are
        // avoided because their results differ between libraries.
        return low + (high - low) * double(next() >> 11) / double(1ull << 53);
    }
    // Draws one number whatever p is. A p of 0 is never true and a p of 1 always is, because the
    // fraction stays below 1.
    bool chance(double p) { return real(0, 1) < p; }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        // The list must not be empty, as below(0) would divide by zero. The result refers into the
        // list and lives as long as the list does.
        return from[below(from.size())];
    }

  private:
    uint64_t state_;
};

// ---- the text the monkey types

const std::vector<std::string> kChinese = {
    "北京", "上海", "软件", "工程师", "销售", "经理", "会计", "司机", "厨师", "张伟", "李娜", "王芳", "你好",
    "招聘", "简历", "公司", "大学",   "本科", "硕士", "兼职", "技能", "电脑", "英语", "设计", "。",   "，",
    "！",   "？",   "（",   "）",     "《",   "》",   "、",   "：",   "“",    "”",    "…",    "　"};
// Pieces that carry meaning in form data, format strings, markup, SQL, JSON or paths, together
// with line breaks, full-width digits and spaces that cannot be seen. Text handling that forgets
// to escape or trim shows up with these.
const std::vector<std::string> kOdd = {"&=%",
                                       "&&",
                                       "a=b&&c=d",
                                       "mact=logout",
                                       "\"",
                                       "'",
                                       "\\",
                                       "\n",
                                       "第一行\n第二行",
                                       "\t",
                                       "%s%n%d%%",
                                       "<b>粗</b>",
                                       "' OR 1=1 --",
                                       "%E4%B8%AD",
                                       " ",
                                       "   ",
                                       "\r\n",
                                       "０１２３",
                                       "１２３４５６",
                                       "{\"a\":1}",
                                       "[]",
                                       "#",
                                       "+",
                                       "?",
                                       "=",
                                       "%",
                                       "&",
                                       ";",
                                       "/",
                                       "..",
                                       "../../etc/passwd",
                                       "\u00a0",
                                       "\u200b",
                                       "é",
                                       "Ω"};
// Mostly single characters to the eye that are built from several code points, such as a skin
// tone, a joined family or a flag. One of the others lies outside the basic plane and takes two
// UTF-16 units. Length limits, cursor moves and backspace have to cope with them.
const std::vector<std::string> kEmoji = {"😀",  "👍🏽", "👨‍👩‍👧", "🇨🇳", "❤️", "🀄",
                                         "𠀀", "☃"};
// Values a form might accept, so that the walk gets past validation now and then. The account
// names and the password are those begin() signs in with. Some entries are close to valid but
// wrong, such as a thirteenth month.
const std::vector<std::string> kPlausible = {"demo_person",
                                             "demo_company",
                                             "demo123",
                                             "13800138001",
                                             "13910000001",
                                             "abc@example.com",
                                             "a@b.cn",
                                             "123456",
                                             "000000",
                                             "2020-01-01",
                                             "1990-13-45",
                                             "18",
                                             "0",
                                             "-1",
                                             "99999999999",
                                             "3000",
                                             "zhangsan",
                                             "工程师",
                                             "北京市朝阳区",
                                             "Kelvaro"};

// Keeps the monkey from typing what nullTextProblem() looks for, which would make its own input
// look like a bug of the application. It is wider than that check: any case and any position
// count, so even "vanilla" is refused because it contains "nil".
bool forbidden(const std::string& text) {
    std::string lower(text);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("nil") != std::string::npos || lower.find("null") != std::string::npos;
}

// The codes 32 to 126 are the printable ASCII characters from space to tilde, so one character is
// one byte here.
std::string asciiText(Rng& rng, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) out += char(rng.between(32, 126));
    return out;
}

// The length counts rounds, not characters: a round adds either an entry of the list, which may be
// several characters long, or one ideograph chosen by its code.
std::string cjkText(Rng& rng, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        if (rng.chance(0.5)) {
            out += rng.pick(kChinese);
            continue;
        }
        // Code points in this range take exactly three bytes in UTF-8, so the lines below need no
        // other case. For 0x4E00 they give E4, B8 and 80: the top 4 bits, the middle 6 and the low
        // 6, each behind its marker bits.
        const unsigned c = unsigned(rng.between(0x4E00, 0x9FA5));
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// One draw of nine picks the kind: two in nine give Chinese text, and one each gives nothing,
// ASCII, very long text, an emoji, an odd piece, a plausible value or a mixture of two to four
// parts.
std::string randomTextOnce(Rng& rng) {
    switch (rng.below(9)) {
        case 0:
            return "";
        case 1:
        case 2:
            return cjkText(rng, size_t(rng.between(1, 8)));
        case 3:
            return asciiText(rng, size_t(rng.between(1, 20)));
        case 4: {  // very long
            const size_t length = size_t(rng.between(200, 3000));
            // A Chinese round adds at least three bytes, so a third of the rounds gives a text
            // about as long in bytes as the ASCII one, or longer.
            return rng.chance(0.5) ? cjkText(rng, length / 3) : asciiText(rng, length);
        }
        case 5:
            return rng.pick(kEmoji);
        case 6:
            return rng.pick(kOdd);
        case 7:
            return rng.pick(kPlausible);
        default: {
            std::string out;
            for (int i = rng.between(2, 4); i > 0; --i) {
                switch (rng.below(4)) {
                    case 0:
                        out += cjkText(rng, 2);
                        break;
                    case 1:
                        out += rng.pick(kEmoji);
                        break;
                    case 2:
                        out += rng.pick(kOdd);
                        break;
                    default:
                        out += asciiText(rng, 3);
                        break;
                }
            }
            return out;
        }
    }
}

// Draws again until the text is allowed. The rejected draws come from the same generator, so a
// repeated walk rejects them in the same places. The loop ends because many kinds, the empty text
// among them, pass.
std::string randomText(Rng& rng) {
    for (;;) {
        std::string text = randomTextOnce(rng);
        if (!forbidden(text)) return text;
    }
}

// The text for the log: its first `limit` bytes (whole characters), escaped.
std::string quoted(const std::string& text, size_t limit = 40) {
    // The loop that follows moves the cut back while it points at a UTF-8 continuation byte. With
    // a limit of 4 and two Chinese characters of three bytes each, the cut goes from 4 to 3, and
    // the log shows the first character whole.
    size_t cut = std::min(limit, text.size());
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::string out = "\"";
    for (size_t i = 0; i < cut; ++i) {
        const char c = text[i];
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    out += "\"";
    // The full size is added just when something was cut, so a very long input can be told from a
    // short one in the log.
    if (cut < text.size()) out += "…(" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string pointText(ui::Point p) {
    return "(" + number(p.x) + "," + number(p.y) + ")";
}

// The class of an object as written in the source.
template <class T>
std::string className(const T& object) {
    // For a type with virtual functions typeid gives the class the object really has, not the one
    // it is referred to by. A ViewController reference therefore yields the name of the actual
    // screen, which the set of seen screens and the list of exempt screens depend on.
    const char* mangled = typeid(object).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    // The demangler allocates its result with malloc, so it is freed here, after the copy into
    // name. When demangling failed the pointer is null, which free() accepts, and the mangled name
    // is returned.
    std::free(plain);
    return name;
}

// Names a view for the log and the problem texts. The actions call it before they touch anything,
// since the view may be gone once the application has reacted.
std::string describe(const ui::View& view) {
    std::string text = view.className();
    const std::string shown = testsupport::shownText(view);
    if (!shown.empty()) text += " " + quoted(shown, 24);
    if (view.tag() != 0) text += " tag=" + std::to_string(view.tag());
    return text;
}

// The stand-in service's clock: its demo store is seeded at it once per process and copied for each
// episode.
constexpr int64_t kServiceTime = testsupport::kStandInNow;

// ---- one episode: the application launched afresh, walked for a number of steps

enum class Start { FirstLaunch, Guest, Person, Company };

const char* startName(Start start) {
    switch (start) {
        case Start::FirstLaunch:
            return "first launch";
        case Start::Guest:
            return "guest";
        case Start::Person:
            return "demo person";
        case Start::Company:
            return "demo company";
    }
    return "?";
}

class Episode : public apptest::AppFixture {
  public:
    Episode(uint64_t seed, std::string where) : rng_(seed), where_(std::move(where)) {}
    void TestBody() override {}

    void begin();
    void end();
    // One step and the checks after it; false with the problem when an invariant fails.
    bool step(std::string& problem);

    std::string treeDump() const { return dump(); }
    void writePicture(const fs::path& file) { device->writePng(file); }
    Start start() const { return start_; }
    // Where the top screen of each step is noted.
    void noteScreensIn(std::set<std::string>& seen) { screensSeen_ = &seen; }

  private:
    void log(const std::string& line);

    // ---- actions
    void tapSomething();
    void tapAnywhere();
    void doubleTap();
    void impatient();
    void typeSomething();
    void dragSomething(bool anywhere);
    void goBack();
    void switchTab();
    void longPress();
    void passTime();
    void shake();
    void backgroundAndBack();
    void networkOff();
    void serviceFault();
    void tickConditions();

    // ---- checks
    std::string checks();
    std::string nullTextProblem() const;
    std::string emptyAlertProblem() const;
    std::string overlayProblem();
    std::string wayBackProblem() const;
    bool loadingOverlayUp() const;

    // ---- finding
    std::vector<ui::View*> tappables() const;
    static bool reachable(const ui::View& view, ui::Point* centre = nullptr, bool underKeyboard = false);
    // A reachable back button at the left of the stack's bar, or nullptr.
    static ui::Button* backButton(CustomNavigationController& stack);
    ui::View* firstResponderView() const;

    // The source of the choices in this episode. Adding, removing or reordering a draw anywhere
    // changes the choices after it, so a seed noted earlier then leads to a different walk.
    Rng rng_;
    std::string where_;
    Start start_ = Start::Guest;
    // Created in begin(), because it needs the data folder of the fixture, and released in end()
    // after the application has been torn down.
    std::unique_ptr<testsupport::StandIn> standIn_;
    // Stays 0 during the launch, whose log line is therefore "#0"; the first step is 1.
    int stepIndex_ = 0;
    // Borrowed from the result of walk(), which outlives the episode. When it is null the screens
    // are not noted.
    std::set<std::string>* screensSeen_ = nullptr;
    // Steps until the network returns; 0 means it is on. faultSteps_ works the same way for the
    // service, and the two can overlap.
    int networkOffSteps_ = 0;
    int faultSteps_ = 0;
};

void Episode::log(const std::string& line) {
    const std::string text = "#" + std::to_string(stepIndex_) + " " + line;
    copyLine(g_log[g_logCount % kLogLines], text);
    // Counted after the copy, so a signal that arrives in the middle does not count the new line
    // as written.
    ++g_logCount;
    // Read once for the process. Unset, empty and "0" all leave the trace off.
    static const bool trace = [] {
        const char* value = std::getenv("KELVARO_MONKEY_TRACE");
        return value && *value && std::string(value) != "0";
    }();
    if (trace) std::fprintf(stderr, "monkey: %s\n", text.c_str());
}

void Episode::begin() {
    SetUp();
    standIn_ = std::make_unique<testsupport::StandIn>(
        data.path() / "stand-in",
        testsupport::StandInOptions{.store = testsupport::StandInOptions::Store::SeededCopy,
                                    .clock = kServiceTime,
                                    .pointWeibo = true});

    // Out of 100, the values 0 to 19 are a first launch, 20 to 49 a guest, 50 to 79 a person and
    // 80 to 99 a company. A 63 thus signs in as the demo person.
    const size_t kind = rng_.below(100);
    start_ = kind < 20   ? Start::FirstLaunch
             : kind < 50 ? Start::Guest
             : kind < 80 ? Start::Person
                         : Start::Company;
    // A first launch gets neither the welcome mark nor a city, so the application starts as it
    // would with no history. The others have both, with either city equally likely.
    if (start_ != Start::FirstLaunch) {
        base::settings().set("welcome", "YES");
        T_Subsite site;
        if (rng_.chance(0.5)) {
            site.s_id = 4;
            site.s_sitename = "北京";
        } else {
            site.s_id = 5;
            site.s_sitename = "上海";
        }
        InitData::setSubsite(site);
    }
    if (start_ == Start::Person)
        InitData::setUser(T_User{.username = "demo_person", .userpwd = "demo123", .utype = 2});
    if (start_ == Start::Company)
        InitData::setUser(T_User{.username = "demo_company", .userpwd = "demo123", .utype = 1});
    // Logged before the launch, so a crash while starting up still shows who was signed in.
    log(std::string("launch as ") + startName(start_));
    launchApp();
    // Start-up points the network check at the service host: the monkey switches its own.
    base::setReachability(network);
}

void Episode::end() {
    if (standIn_) standIn_->service().setFault(service::Service::Fault::None);
    network->set(true);
    TearDown();
    standIn_.reset();
}

// ---- finding

bool Episode::reachable(const ui::View& view, ui::Point* centre, bool underKeyboard) {
    // Asks whether a finger could use the view now: it must show, be enabled if it is a control,
    // have a visible centre, and a touch there must land inside it and not on something lying over
    // it.
    if (!view.isVisibleOnScreen()) return false;
    if (auto* control = dynamic_cast<const ui::Control*>(&view); control && !control->isEnabled())
        return false;
    ui::Point point;
    if (!host::HeadlessHost::visibleCenter(view, point)) return false;
    ui::View* touched = testsupport::viewTouchedAt(point);
    if (!touched) return false;
    // The keyboard goes with Return or a tap beside the field: what it covers counts as reachable
    // where the caller says so.
    ui::View* keyboard = underKeyboard ? ui::Keyboard::view() : nullptr;
    if (!touched->isDescendantOf(&view) && !(keyboard && touched->isDescendantOf(keyboard))) return false;
    // Written on success alone. A caller that passes a point already filled in keeps it when the
    // answer is no.
    if (centre) *centre = point;
    return true;
}

std::vector<ui::View*> Episode::tappables() const {
    std::vector<ui::View*> out;
    for (ui::View* v : testsupport::visibleViewsIn()) {
        // Anything that may react to a touch: controls, cells, text views and views with a gesture
        // recognizer. The windows are left out below, as they would offer the whole screen as one
        // target. The pointers hold only until the application runs again, so each action asks for
        // a new list.
        const bool kind = dynamic_cast<ui::Control*>(v) || dynamic_cast<ui::TableViewCell*>(v) ||
                          dynamic_cast<ui::CollectionViewCell*>(v) || dynamic_cast<ui::TextView*>(v) ||
                          !v->gestureRecognizers().empty();
        if (kind && !dynamic_cast<ui::Window*>(v) && reachable(*v)) out.push_back(v);
    }
    return out;
}

ui::Button* Episode::backButton(CustomNavigationController& stack) {
    if (!stack.navBar()) return nullptr;
    // The bar's own back button, or a screen's left button (a screen may have set several over time:
    // the one that shows counts).
    std::vector<ui::Button*> buttons;
    ui::collectViews(*stack.navBar(), buttons);
    // A button counts as a way back when its visible centre lies in the left third of the bar,
    // measured in the bar's own coordinates. On a bar 320 wide that means x below about 106.7.
    const double third = stack.navBar()->bounds().width() / 3;
    for (ui::Button* button : buttons) {
        ui::Point centre;
        if (reachable(*button, &centre) && stack.navBar()->convertPointFrom(centre, nullptr).x < third)
            return button;
    }
    return nullptr;
}

ui::View* Episode::firstResponderView() const {
    ui::Window* key = ui::Screen::main().keyWindow();
    return key ? key->firstResponderView() : nullptr;
}

// ---- actions

void Episode::tapSomething() {
    // With nothing to tap the step falls back to a random point, so it still does something. Other
    // actions that find no target come here in turn.
    const auto all = tappables();
    if (all.empty()) {
        tapAnywhere();
        return;
    }
    ui::View* target = all[rng_.below(all.size())];
    ui::Point centre;
    reachable(*target, &centre);
    // Logged before the tap: if the tap crashes the application, this line is the one that
    // explains it.
    log("tap " + describe(*target) + " at " + pointText(centre));
    device->tap(centre);
    settle();
}

// Two taps on one control before anything they set off runs (a finger that taps twice quickly).
void Episode::doubleTap() {
    const auto all = tappables();
    if (all.empty()) {
        tapAnywhere();
        return;
    }
    ui::View* target = all[rng_.below(all.size())];
    ui::Point centre;
    reachable(*target, &centre);
    log("double tap " + describe(*target) + " at " + pointText(centre));
    device->tap(centre);
    // The same point again, without looking at the view: the first tap may already have changed
    // what lies there, and a real finger would not notice.
    device->tap(centre);
    settle();
}

// A tap, then, once the requests it sent have their replies but before the main thread has taken
// them in, another action: back, another tab, another tap, or the background.
void Episode::impatient() {
    const auto all = tappables();
    if (all.empty()) {
        tapAnywhere();
        return;
    }
    ui::View* target = all[rng_.below(all.size())];
    ui::Point centre;
    reachable(*target, &centre);
    log("tap " + describe(*target) + " at " + pointText(centre) + ", and at once:");
    device->tap(centre);
    base::waitForGlobalQueue(30);
    // Looked up after the tap, since the first tap may have changed the screen and made the
    // pointers in the earlier list stale.
    ui::View* next = nullptr;
    std::string what;
    switch (rng_.below(4)) {
        case 0: {
            ui::TabBarController* bar = tabs();
            CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
            next = stack ? backButton(*stack) : nullptr;
            what = "back";
            break;
        }
        case 1:
            if (ui::TabBarController* bar = tabs()) {
                std::vector<ui::View*> items;
                for (size_t i = 0; i < bar->tabBar().itemCount(); ++i) {
                    ui::View* item = bar->tabBar().itemButton(i);
                    if (item && reachable(*item)) items.push_back(item);
                }
                if (!items.empty()) next = items[rng_.below(items.size())];
            }
            what = "tab";
            break;
        case 2: {
            const auto now = tappables();
            if (!now.empty()) next = now[rng_.below(now.size())];
            what = "tap";
            break;
        }
        default:
            log("    to the background and back");
            device->enterBackground();
            device->enterForeground();
            settle();
            return;
    }
    // Checked again because this also fills in the centre, which still holds the place of the
    // first tap. When nothing suitable was found the step ends with a note in the log.
    if (next && reachable(*next, &centre)) {
        log("    " + what + ": tap " + describe(*next) + " at " + pointText(centre));
        device->tap(centre);
    } else {
        log("    (no " + what + " to tap)");
    }
    settle();
}

void Episode::tapAnywhere() {
    const ui::Rect screen = ui::Screen::main().bounds();
    // One less than the size keeps the point inside the screen: a width of 320 gives x from 0 to
    // 319.
    const ui::Point p(rng_.real(0, screen.width() - 1), rng_.real(0, screen.height() - 1));
    ui::View* touched = testsupport::viewTouchedAt(p);
    log("tap anywhere " + pointText(p) + (touched ? " on " + describe(*touched) : std::string()));
    device->tap(p);
    settle();
}

void Episode::typeSomething() {
    ui::View* focused = firstResponderView();
    // With a field in focus the monkey mostly goes on typing there and moves to a field from the
    // list in 15 of 100 cases. With no focus it has to find one, and the chance is then not drawn.
    if (!focused || rng_.chance(0.15)) {
        std::vector<ui::View*> inputs;
        for (ui::View* v : tappables()) {
            if (dynamic_cast<ui::TextField*>(v) || dynamic_cast<ui::TextView*>(v)) inputs.push_back(v);
        }
        // No field to tap: without a focus the step becomes a tap, but with one the typing goes on
        // in the focused view.
        if (inputs.empty()) {
            if (!focused) {
                tapSomething();
                return;
            }
        } else {
            ui::View* input = inputs[rng_.below(inputs.size())];
            ui::Point centre;
            reachable(*input, &centre);
            log("tap field " + describe(*input) + " at " + pointText(centre));
            device->tap(centre);
            settle();
        }
    }
    // One in ten presses return, one in ten erases up to five times and the rest type a text. The
    // keys go to whatever has the focus after the tap, which need not be the field that was
    // tapped.
    const size_t what = rng_.below(10);
    if (what == 0) {
        log("press return");
        device->pressReturn();
    } else if (what == 1) {
        const int times = rng_.between(1, 5);
        log("press backspace x" + std::to_string(times));
        for (int i = 0; i < times; ++i) device->pressBackspace();
    } else {
        const std::string text = randomText(rng_);
        log("type " + quoted(text));
        device->typeText(text);
    }
    settle();
}

void Episode::dragSomething(bool anywhere) {
    const ui::Rect screen = ui::Screen::main().bounds();
    ui::Rect area = screen;
    std::string on = "screen";
    if (!anywhere) {
        std::vector<ui::ScrollView*> scrolls;
        for (ui::View* v : testsupport::visibleViewsIn()) {
            auto* scroll = dynamic_cast<ui::ScrollView*>(v);
            ui::Point centre;
            if (scroll && host::HeadlessHost::visibleCenter(*scroll, centre)) scrolls.push_back(scroll);
        }
        if (!scrolls.empty()) {
            ui::ScrollView* scroll = scrolls[rng_.below(scrolls.size())];
            // The scroll view's frame in screen coordinates, cut to the screen, so the drag starts
            // on a part that can be touched even when the view reaches beyond the edge.
            area = scroll->convertRect(scroll->bounds(), nullptr).intersection(screen);
            on = describe(*scroll);
        }
    }
    // The start is drawn from one point inside each edge, which needs a width and height of at
    // least 2. An area 1 wide starting at 10 would ask for a number between 11 and 10.
    if (area.width() < 2 || area.height() < 2) area = screen;
    const ui::Point from(rng_.real(area.x() + 1, area.x() + area.width() - 1),
                         rng_.real(area.y() + 1, area.y() + area.height() - 1));
    const bool vertical = rng_.chance(0.75);
    const double distance = rng_.real(-400, 400);
    // Three in four drags are vertical. The other axis wobbles by up to 10 points, as a finger
    // does, and the end is not held inside the area.
    const ui::Point to = vertical ? ui::Point(from.x + rng_.real(-10, 10), from.y + distance)
                                  : ui::Point(from.x + distance, from.y + rng_.real(-10, 10));
    const double speed = rng_.chance(0.4) ? 0 : rng_.real(100, 3000);
    log("drag on " + on + " " + pointText(from) + " to " + pointText(to) + " speed " + number(speed));
    device->drag(from, to, speed);
    settle();
    advance(rng_.real(0, 1.5));  // the scroll coasts and settles
}

void Episode::goBack() {
    ui::TabBarController* bar = tabs();
    CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
    // Guide pages and screens without a bar have no back button; a tap takes its place so that the
    // step is not wasted.
    if (!stack || !stack->navBar()) {
        tapSomething();
        return;
    }
    ui::View* back = backButton(*stack);
    if (!back) {
        tapSomething();
        return;
    }
    ui::Point centre;
    reachable(*back, &centre);
    log("back: tap " + describe(*back) + " at " + pointText(centre));
    device->tap(centre);
    settle();
    advance(0.5);
}

void Episode::switchTab() {
    ui::TabBarController* bar = tabs();
    // Without a tab bar the guide pages should be up, and those contain a scroll view, so a drag
    // is the more useful action.
    if (!bar) {
        dragSomething(true);
        return;
    }
    std::vector<ui::View*> items;
    for (size_t i = 0; i < bar->tabBar().itemCount(); ++i) {
        ui::View* item = bar->tabBar().itemButton(i);
        if (item && reachable(*item)) items.push_back(item);
    }
    if (items.empty()) {
        tapSomething();
        return;
    }
    ui::View* item = items[rng_.below(items.size())];
    ui::Point centre;
    reachable(*item, &centre);
    log("tab " + describe(*item) + " at " + pointText(centre));
    device->tap(centre);
    settle();
    advance(0.3);
}

void Episode::longPress() {
    const auto all = tappables();
    const ui::Rect screen = ui::Screen::main().bounds();
    ui::Point p(rng_.real(0, screen.width() - 1), rng_.real(0, screen.height() - 1));
    std::string on = "anywhere";
    if (!all.empty() && rng_.chance(0.7)) {
        ui::View* target = all[rng_.below(all.size())];
        // Replaces the random point with the centre of the target. The random one is drawn in
        // either case, before it is known whether it will be used.
        reachable(*target, &p);
        on = describe(*target);
    }
    const double seconds = rng_.real(0.6, 3);
    log("long press " + on + " at " + pointText(p) + " for " + number(seconds * 1000) + " ms");
    device->press(p, seconds);
    settle();
}

void Episode::passTime() {
    // One wait in ten is long, 20 to 70 seconds, to get past slow timers; the others stay between
    // 0.1 and 6 seconds.
    const double seconds = rng_.chance(0.1) ? rng_.real(20, 70) : rng_.real(0.1, 6);
    log("wait " + number(seconds * 1000) + " ms");
    advance(seconds);
}

void Episode::shake() {
    log("shake");
    device->shake();
    settle();
    advance(rng_.real(0, 2));
}

void Episode::backgroundAndBack() {
    const double seconds = rng_.real(0, 120);
    log("to the background for " + number(seconds) + " s and back");
    device->enterBackground();
    settle();
    // The clock moves on while the application is in the background, up to two minutes, unlike the
    // immediate return in impatient().
    advance(seconds);
    device->enterForeground();
    settle();
}

void Episode::networkOff() {
    // An outage that is already running is neither extended nor restarted; the step then does
    // nothing but the checks.
    if (networkOffSteps_ > 0) return;
    networkOffSteps_ = rng_.between(3, 30);
    log("network off for " + std::to_string(networkOffSteps_) + " steps");
    network->set(false);
}

void Episode::serviceFault() {
    if (faultSteps_ > 0) return;
    faultSteps_ = rng_.between(3, 30);
    if (rng_.chance(0.5)) {
        // The empty message is deliberate: a screen that passes the service's text straight into
        // an alert is then caught by emptyAlertProblem().
        const std::vector<std::string> messages = {"", "服务维护中，请稍后再试", "操作失败", "&=%\"'"};
        const std::string message = rng_.pick(messages);
        log("service answers status 0 " + quoted(message) + " for " + std::to_string(faultSteps_) + " steps");
        standIn_->service().setFault(service::Service::Fault::StatusZero, message);
    } else {
        log("service answers nothing for " + std::to_string(faultSteps_) + " steps");
        standIn_->service().setFault(service::Service::Fault::NoReply);
    }
}

// Runs at the start of a step, before its action. An outage of 3 begun in step 10 is counted down
// in steps 11, 12 and 13 and ends in the last of these, so the action of step 13 has the network
// again.
void Episode::tickConditions() {
    if (networkOffSteps_ > 0 && --networkOffSteps_ == 0) {
        log("network on");
        network->set(true);
    }
    if (faultSteps_ > 0 && --faultSteps_ == 0) {
        log("service answers again");
        standIn_->service().setFault(service::Service::Fault::None);
    }
}

bool Episode::step(std::string& problem) {
    ++stepIndex_;
    // Noted before anything runs, so a crash even in the countdowns names this step.
    copyLine(g_where, where_ + " step " + std::to_string(stepIndex_));
    tickConditions();
    struct Weighted {
        double weight;
        std::function<void()> act;
    };
    const std::vector<Weighted> actions = {
        {36, [this] { tapSomething(); }},
        {4, [this] { tapAnywhere(); }},
        {3, [this] { doubleTap(); }},
        {6, [this] { impatient(); }},
        {12, [this] { typeSomething(); }},
        {9, [this] { dragSomething(false); }},
        {3, [this] { dragSomething(true); }},
        {9, [this] { goBack(); }},
        {6, [this] { switchTab(); }},
        {2, [this] { longPress(); }},
        {5, [this] { passTime(); }},
        {2, [this] { shake(); }},
        {1.5, [this] { backgroundAndBack(); }},
        {1.2, [this] { networkOff(); }},
        {1.2, [this] { serviceFault(); }},
    };
    // The weights add up to 100.9, so each is close to a percentage. Summing them here lets one be
    // changed without touching the others.
    double total = 0;
    for (const auto& a : actions) total += a.weight;
    // The draw walks down the list, taking off each weight it passes. A 45 becomes 9, 5 and 2
    // after the first three entries, and 2 is below the 6 of impatient(), which then runs.
    double r = rng_.real(0, total);
    for (const auto& a : actions) {
        if (r < a.weight) {
            a.act();
            break;
        }
        r -= a.weight;
    }
    // Failures raised while the action ran, such as one from the fixture, end the episode before
    // the screen is inspected. The flag covers the whole running test, not this step alone.
    if (::testing::Test::HasFailure()) {
        problem = "the test reported a failure during the step (see above)";
        return false;
    }
    problem = checks();
    // Noted even when a check failed: both the top of the selected tab's stack and a screen
    // presented over the tab bar.
    if (screensSeen_) {
        ui::TabBarController* bar = tabs();
        CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
        if (ui::ViewController* top = stack ? stack->topViewController() : nullptr)
            screensSeen_->insert(className(*top));
        if (ui::ViewController* presented = bar ? bar->presentedViewController() : nullptr)
            screensSeen_->insert(className(*presented));
    }
    return problem.empty();
}

// ---- checks

// Seconds of real time the walk waits for a way back that work in flight will bring.
constexpr int kRealWaitForWayBack = 60;

std::string Episode::checks() {
    // The first problem found is returned. The text checks come first because they merely look;
    // the later two may move the clock, and the screen would then no longer be the one the action
    // left.
    if (std::string p = nullTextProblem(); !p.empty()) return p;
    if (std::string p = emptyAlertProblem(); !p.empty()) return p;
    if (std::string p = overlayProblem(); !p.empty()) return p;
    if (std::string p = wayBackProblem(); !p.empty()) {
        // Let animations land and timers run out before calling it stuck.
        advance(30);
        // Work on threads of its own takes real time (a take re-encoded under "努力处理中" on the
        // export's thread): a person waits for it, so the walk does too, up to a deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRealWaitForWayBack);
        for (;;) {
            settle();
            std::string again = wayBackProblem();
            if (again.empty()) break;
            // The deadline is in real time, since the test clock does not move work on other
            // threads. It is tested after a look at the screen, so at least one look follows the
            // 30 seconds above.
            if (std::chrono::steady_clock::now() > deadline) return again;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return {};
}

// "(null)" anywhere in a text on screen, or "nil" as a word.
std::string Episode::nullTextProblem() const {
    for (ui::View* v : testsupport::visibleViewsIn()) {
        const std::string text = testsupport::shownText(*v);
        if (text.empty()) continue;
        if (text.find("(null)") != std::string::npos) return "\"(null)\" on screen in " + describe(*v);
        // Each occurrence is judged by its neighbours, and a letter, digit or underscore on either
        // side makes it part of a longer word. In "vanilla" the "a" before it rules it out, while
        // "name: nil" is reported. Positions past the end count as no letter.
        for (size_t at = text.find("nil"); at != std::string::npos; at = text.find("nil", at + 1)) {
            const auto letter = [&](size_t i) {
                return i < text.size() &&
                       (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_');
            };
            if ((at == 0 || !letter(at - 1)) && !letter(at + 3))
                return "\"nil\" on screen in " + describe(*v);
        }
    }
    return {};
}

std::string Episode::emptyAlertProblem() const {
    // The screens that show the service's text as it is, also when there is none: the job list's
    // refresh and the company centre's logo upload.
    static const std::set<std::string> kEmptyOnPurpose = {"ManageViewController",
                                                          "CompanyCenterViewController"};
    for (const auto& alert : ui::AlertView::visibleAlerts()) {
        if (!alert->message().empty()) continue;
        ui::TabBarController* bar = tabs();
        CustomNavigationController* stack = bar ? stackOfTab(bar->selectedIndex()) : nullptr;
        // The exemption goes by the top screen of the selected tab, as the alert does not say who
        // raised it. With no tab bar there is no screen to exempt, so an empty message counts as a
        // problem.
        ui::ViewController* top = stack ? stack->topViewController() : nullptr;
        if (top && kEmptyOnPurpose.count(className(*top))) continue;
        return "an alert with an empty message, titled " + quoted(alert->title()) +
               (top ? " over " + className(*top) : std::string());
    }
    return {};
}

bool Episode::loadingOverlayUp() const {
    // The overlay object can exist without being shown, so it must also have a parent and be
    // visible.
    const auto overlay = InitData::loadingView();
    return overlay && overlay->superview() && overlay->isVisibleOnScreen();
}

std::string Episode::overlayProblem() {
    // The usual case ends here without moving the clock, so most steps do not pay the 30 seconds
    // below.
    if (!loadingOverlayUp()) return {};
    // Past every time-out and timer that could still take it down.
    advance(30);
    if (!loadingOverlayUp()) return {};
    const auto overlay = InitData::loadingView();
    std::string over = "?";
    if (ui::View* covered = overlay->superview()) {
        over = describe(*covered);
        if (auto* owner = dynamic_cast<ui::ViewController*>(covered->viewController())) {
            over += " of " + className(*owner);
        }
    }
    return "the loading overlay is still up after everything settled, over " + over;
}

std::string Episode::wayBackProblem() const {
    // Before the tab bar: the guide pages, whose way on is their enter area.
    ui::TabBarController* bar = tabs();
    if (!bar)
        return welcome() && testsupport::findIn<ui::ScrollView>(welcome()->view().get())
                   ? ""
                   : "neither the guide pages nor the tab bar show";
    // Any alert or sheet: its buttons are the way on.
    for (ui::View* v : testsupport::visibleViewsIn()) {
        // An alert counts as a way on if one of its buttons can be tapped. If none can, the search
        // goes on with the tabs and the other exits.
        if (dynamic_cast<ui::AlertView*>(v) || dynamic_cast<ui::ActionSheet*>(v) ||
            dynamic_cast<CustomAlertView*>(v)) {
            std::vector<ui::Button*> buttons;
            ui::collectViews(*v, buttons);
            for (ui::Button* b : buttons) {
                if (reachable(*b)) return {};
            }
        }
    }
    for (size_t i = 0; i < bar->tabBar().itemCount(); ++i) {
        ui::View* item = bar->tabBar().itemButton(i);
        // A tab hidden by the keyboard alone still counts, since the keyboard can be dismissed.
        // The other exits have to be free to tap right now.
        if (item && reachable(*item, nullptr, true)) return {};
    }
    CustomNavigationController* stack = stackOfTab(bar->selectedIndex());
    if (stack && backButton(*stack)) return {};
    // A screen's own way out (a modal picker, the recorder, a covering panel): a button that says so,
    // or one in the top left corner, where back and close buttons sit.
    static const std::vector<std::string> kWayOut = {"返回", "取消", "关闭", "完成",
                                                     "确定", "确认", "保存", "退出"};
    // The top left corner is the left third of the screen and the upper 80 points. A button
    // centred there counts whatever its title, which covers buttons that show just an image.
    const double corner = ui::Screen::main().bounds().width() / 3;
    for (ui::View* v : testsupport::visibleViewsIn()) {
        auto* button = dynamic_cast<ui::Button*>(v);
        ui::Point centre;
        if (!button || !reachable(*button, &centre)) continue;
        if (centre.x < corner && centre.y < 80) return {};
        const std::string title = button->currentTitle();
        for (const auto& word : kWayOut) {
            // A part of the title is enough, so a longer title that contains one of the words
            // counts too.
            if (title.find(word) != std::string::npos) return {};
        }
    }
    std::string top = "?";
    if (ui::ViewController* shown = stack ? stack->topViewController() : nullptr) top = className(*shown);
    return "no way back: no tab, back button or closing button can be tapped on tab " +
           std::to_string(bar->selectedIndex()) + " (top screen " + top + ", " +
           std::to_string(stack ? stack->controllers().size() : 0) + " deep)";
}

// ---- options

int64_t envNumber(const char* name, int64_t fallback) {
    // The whole text must be a decimal number: "12" is taken, while "12x" and an empty value give
    // the fallback. strtoll turns a number beyond its range into the nearest limit.
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end && *end == 0 ? int64_t(value) : fallback;
}

}  // namespace

WalkOptions optionsFromEnvironment(WalkOptions defaults) {
    WalkOptions o = std::move(defaults);
    // The default passes through a signed number and back, which leaves its bits unchanged, so a
    // seed with the top bit set survives.
    o.seed = uint64_t(envNumber("KELVARO_MONKEY_SEED", int64_t(o.seed)));
    o.steps = envNumber("KELVARO_MONKEY_STEPS", o.steps);
    // At least 1, because walk() divides by it.
    o.episodeSteps = int(std::max<int64_t>(1, envNumber("KELVARO_MONKEY_EPISODE_STEPS", o.episodeSteps)));
    o.firstEpisode = std::max<int64_t>(0, envNumber("KELVARO_MONKEY_FROM", o.firstEpisode));
    o.progress = envNumber("KELVARO_MONKEY_PROGRESS", o.progress ? 1 : 0) != 0;
    if (const char* dir = std::getenv("KELVARO_MONKEY_PNG_DIR"); dir && *dir) o.pngDir = dir;
    return o;
}

WalkResult walk(const WalkOptions& options) {
    installCrashReporters();
    // A previous walk in this process may have left it set, which would silence the crash output
    // of this one.
    g_printed = false;
    testsupport::seededStore(
        kServiceTime);  // before the clock starts, so the first episode does not pay for it
    WalkResult result;
    // Rounds up, so a remainder gets a shorter episode of its own: 1050 steps in episodes of 500
    // make 3, the last with 50.
    const int64_t episodes = (options.steps + options.episodeSteps - 1) / options.episodeSteps;
    const auto started = std::chrono::steady_clock::now();
    for (int64_t e = options.firstEpisode; e < episodes; ++e) {
        const int64_t firstStep = e * options.episodeSteps;
        const int steps = int(std::min<int64_t>(options.episodeSteps, options.steps - firstStep));
        const std::string where = "seed " + std::to_string(options.seed) + " episode " + std::to_string(e);
        // The total ends with this episode and the start is the episode itself, so nothing else
        // runs. Episode 2 of 500 steps each is repeated from 2 with a total of 1500.
        const std::string repeat = "KELVARO_MONKEY_FROM=" + std::to_string(e) +
                                   " KELVARO_MONKEY_EPISODE_STEPS=" + std::to_string(options.episodeSteps) +
                                   " scripts/monkey.sh " + std::to_string(firstStep + steps) + " " +
                                   std::to_string(options.seed);
        copyLine(g_repeat, repeat);
        copyLine(g_where, where + " (launch)");
        g_logCount = 0;
        // The seed depends on the walk's seed and the episode number alone, so an episode can be
        // repeated without the ones before it. Mixing the number first matters: with a plain xor,
        // seed 5 with 3 and seed 7 with 1 would both give 6.
        Episode episode(splitmix(options.seed ^ splitmix(uint64_t(e) + 1)), where);
        episode.noteScreensIn(result.screensSeen);
        episode.begin();
        std::string problem;
        bool ok = !::testing::Test::HasFailure();
        if (!ok) problem = "the launch reported a failure (see above)";
        int done = 0;
        while (ok && done < steps) {
            // The application uses no exceptions: one that comes out of a step would end it.
            try {
                ok = episode.step(problem);
            } catch (const std::exception& error) {
                ok = false;
                problem = std::string("an exception came out of the step: ") + error.what();
            }
            // A failed step counts too, so done is the number of the step that failed and agrees
            // with the numbers in the log.
            ++done;
        }
        result.stepsRun += done;
        ++result.episodesRun;
        if (!ok) {
            std::ostringstream report;
            report << "monkey: FAILED at " << where << " step " << done << " (walk step " << firstStep + done
                   << ", started as " << startName(episode.start()) << "): " << problem << "\n"
                   << "the last actions, oldest first:\n"
                   << recentActions() << "repeat with: " << repeat << "\n";
            // The picture and the tree are taken while the application still stands; after end()
            // there would be nothing to show. An error in creating the folder does not stop the
            // report.
            if (!options.pngDir.empty()) {
                std::error_code ignored;
                fs::create_directories(options.pngDir, ignored);
                const fs::path png = options.pngDir / ("monkey-seed" + std::to_string(options.seed) +
                                                       "-episode" + std::to_string(e) + ".png");
                episode.writePicture(png);
                report << "picture: " << png.string() << "\n";
            }
            report << "the screen:\n" << episode.treeDump();
            result.passed = false;
            result.report = report.str();
            g_printed = true;  // reported here; the tear-down must not print it again
            ADD_FAILURE() << result.report;
            episode.end();
            return result;
        }
        episode.end();
        if (options.progress) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "monkey: %s done (%s), %lld steps in %.0f s\n", where.c_str(),
                         startName(episode.start()), static_cast<long long>(firstStep) + steps, seconds);
        }
    }
    // A crash later in the process is then not blamed on the last episode.
    copyLine(g_where, "the end of the walk");
    if (options.progress) {
        std::string names;
        for (const auto& name : result.screensSeen) names += " " + name;
        std::fprintf(stderr, "monkey: %zu screens seen:%s\n", result.screensSeen.size(), names.c_str());
    }
    return result;
}

}  // namespace monkey
