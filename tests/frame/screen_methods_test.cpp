// No screen hides a method of the controllers it derives from. A screen that declares a method of
// the same name as a non-virtual one of a base (ui::ViewController, SuperViewController, a shared
// screen it extends) only hides it: a caller holding the screen as its base (made by class name
// through the registry) runs the base's method and the screen's never runs. Such a method must be
// virtual in the base (the screen then overrides it), or the screen must bring the base's in with a
// using-declaration when both are meant. Overriding with another signature is refused by the compiler
// (-Werror=overloaded-virtual); this test reads the headers for the non-virtual case, which no
// compiler warning covers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Method {
    bool isVirtual = false;  // declared virtual, override or final
    bool isStatic = false;
};

struct ClassDecl {
    std::string name;
    std::string file;
    std::vector<std::string> bases;  // last name component of each base
    std::map<std::string, Method> methods;
    std::set<std::string> usings;  // names brought in with `using Base::name;`
};

// The text without comments, string and character literals (their insides become blanks).
std::string stripped(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        if (in.compare(i, 2, "//") == 0) {
            while (i < in.size() && in[i] != '\n') ++i;
        } else if (in.compare(i, 2, "/*") == 0) {
            const size_t end = in.find("*/", i + 2);
            i = end == std::string::npos ? in.size() : end + 2;
            out += ' ';
        } else if (in[i] == '"' || in[i] == '\'') {
            const char quote = in[i];
            out += quote;
            ++i;
            while (i < in.size() && in[i] != quote) i += in[i] == '\\' ? 2 : 1;
            out += quote;
            ++i;
        } else {
            out += in[i++];
        }
    }
    return out;
}

std::string lastComponent(std::string name) {
    const auto template_ = name.find('<');
    if (template_ != std::string::npos) name = name.substr(0, template_);
    const auto colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    return name;
}

std::vector<std::string> baseNames(const std::string& list) {
    std::vector<std::string> out;
    int angle = 0;
    std::string current;
    auto flush = [&] {
        std::istringstream words(current);
        std::string word, last;
        while (words >> word) {
            if (word != "public" && word != "protected" && word != "private" && word != "virtual")
                last += word;
        }
        if (!last.empty()) out.push_back(lastComponent(last));
        current.clear();
    };
    for (char c : list) {
        if (c == '<') ++angle;
        if (c == '>') --angle;
        if (c == ',' && angle == 0) {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return out;
}

// Index just past the brace that closes the one at `open`.
size_t closing(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{') ++depth;
        if (s[i] == '}' && --depth == 0) return i + 1;
    }
    return s.size();
}

// One member declaration (the text before its ';' or its body).
void readMember(std::string head, ClassDecl& decl) {
    static const std::regex access(R"(\b(public|protected|private)\s*:)");
    head = std::regex_replace(head, access, " ");
    static const std::regex usingDecl(R"(^\s*using\s+[\w:<>, ]*::\s*(\w+)\s*$)");
    std::smatch m;
    if (std::regex_match(head, m, usingDecl)) {
        decl.usings.insert(m[1]);
        return;
    }
    if (head.find("friend") != std::string::npos || head.find("operator") != std::string::npos) return;
    // A function: the name right before its first parenthesis at the outer level.
    int angle = 0;
    size_t paren = std::string::npos;
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '<') ++angle;
        if (head[i] == '>') --angle;
        if (head[i] == '(' && angle == 0) {
            paren = i;
            break;
        }
        if (head[i] == '=' && angle == 0) return;  // a data member with an initialiser
    }
    if (paren == std::string::npos) return;
    size_t end = paren;
    while (end > 0 && std::isspace(static_cast<unsigned char>(head[end - 1]))) --end;
    size_t begin = end;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(head[begin - 1])) ||
                         head[begin - 1] == '_' || head[begin - 1] == '~'))
        --begin;
    const std::string name = head.substr(begin, end - begin);
    if (name.empty() || name[0] == '~' || name == decl.name) return;
    static const std::regex virtualWord(R"(\b(virtual|override|final)\b)");
    static const std::regex staticWord(R"(\bstatic\b)");
    Method& method = decl.methods[name];
    method.isVirtual = method.isVirtual || std::regex_search(head, virtualWord);
    method.isStatic = method.isStatic || std::regex_search(head.substr(0, begin), staticWord);
}

void readBody(const std::string& body, ClassDecl& decl) {
    std::string head;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == ';') {
            readMember(head, decl);
            head.clear();
        } else if (c == '{') {
            // An inline body, a nested type or a brace initialiser: the head says what it was.
            readMember(head, decl);
            head.clear();
            i = closing(body, i) - 1;
        } else if (c == '(') {
            // Parameter lists may hold braces (default arguments): keep them whole.
            int depth = 0;
            size_t j = i;
            for (; j < body.size(); ++j) {
                if (body[j] == '(') ++depth;
                if (body[j] == ')' && --depth == 0) break;
            }
            head += body.substr(i, j - i + 1);
            i = j;
        } else {
            head += c;
        }
    }
}

std::vector<ClassDecl> classesIn(const std::string& source, const std::string& file) {
    const std::string text = stripped(source);
    std::vector<ClassDecl> out;
    static const std::regex classHead(R"(\b(class|struct)\s+(\w+)(\s+final)?\s*(:\s*([^{;()]*))?\{)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), classHead); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        ClassDecl decl;
        decl.name = m[2];
        decl.file = file;
        if (m[5].matched) decl.bases = baseNames(m[5]);
        const size_t open = size_t(m.position(0) + m.length(0) - 1);
        readBody(text.substr(open + 1, closing(text, open) - open - 2), decl);
        out.push_back(std::move(decl));
    }
    return out;
}

fs::path sourceTree() {
#ifdef KELVARO_SOURCE_DIR
    return fs::path(KELVARO_SOURCE_DIR);
#else
#error "KELVARO_SOURCE_DIR must name the source tree (tests/CMakeLists.txt defines it)"
#endif
}

std::multimap<std::string, ClassDecl> allClasses() {
    std::multimap<std::string, ClassDecl> classes;
    const fs::path root = sourceTree();
    for (const char* folder : {"app", "frame", "browse", "account", "resume", "employer", "platform/ui"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string file = fs::relative(entry.path(), root).string();
            for (ClassDecl& decl : classesIn(text.str(), file)) classes.emplace(decl.name, std::move(decl));
        }
    }
    return classes;
}

// Every class above `name` (by name), nearest first.
void ancestors(const std::multimap<std::string, ClassDecl>& classes, const std::string& name,
               std::vector<const ClassDecl*>& out, std::set<std::string>& seen) {
    auto [from, to] = classes.equal_range(name);
    for (auto it = from; it != to; ++it) {
        for (const std::string& base : it->second.bases) {
            if (!seen.insert(base).second) continue;
            auto [bfrom, bto] = classes.equal_range(base);
            for (auto b = bfrom; b != bto; ++b) out.push_back(&b->second);
            ancestors(classes, base, out, seen);
        }
    }
}

// Where a class of the screens' hierarchy declares a method that a base has as a non-virtual one.
std::vector<std::string> hiddenMethods(const std::multimap<std::string, ClassDecl>& classes) {
    std::vector<std::string> found;
    for (const auto& [name, decl] : classes) {
        std::vector<const ClassDecl*> above;
        std::set<std::string> seen;
        ancestors(classes, name, above, seen);
        if (!seen.count("ViewController")) continue;  // not a controller
        for (const auto& entry : decl.methods) {
            const std::string& method = entry.first;
            // Class-level functions are called on a class, never through a screen held as its base.
            if (decl.usings.count(method) || entry.second.isStatic) continue;
            for (const ClassDecl* base : above) {
                auto b = base->methods.find(method);
                if (b == base->methods.end() || b->second.isVirtual || b->second.isStatic) continue;
                found.emplace_back(name).append("::").append(method).append(" (").append(decl.file);
                found.back().append(") hides ").append(base->name).append("::").append(method);
            }
        }
    }
    return found;
}

}  // namespace

TEST(ScreenMethods, NoScreenHidesAMethodOfItsBase) {
    const auto classes = allClasses();
    // The reading found the screens and the base's methods (an empty reading would pass anything).
    ASSERT_TRUE(classes.count("SuperViewController"));
    ASSERT_TRUE(classes.count("Preview1ViewController"));
    ASSERT_TRUE(classes.find("ViewController")->second.methods.count("view"));
    const auto hidden = hiddenMethods(classes);
    std::string list;
    for (const auto& line : hidden) list += line + "\n";
    EXPECT_TRUE(hidden.empty()) << list;
}

TEST(ScreenMethods, TheReadingFindsAHidingDeclarationAndLetsTheOthersPass) {
    const std::string source = R"(
        namespace ui {
        class ViewController {
          public:
            const std::string& title() const { return title_; }
            void setTitle(std::string title) { title_ = std::move(title); }  // "not virtual"
            virtual void viewDidLoad() {}
            static void registerAll();
            void dismissViewController(bool animated, std::function<void()> done = {});
        };
        }
        class Screen : public ui::ViewController, public Other<int, char> {
          public:
            void setTitle(const std::string& title);
            void viewDidLoad() override { if (x) { y(); } }
            static void registerAll();
            using ui::ViewController::dismissViewController;
            void dismissViewController();
            int count = f(1);
        };
        struct Deeper final : Screen {
            std::string title() const;
        };
        class Unrelated {
            void setTitle(const std::string&);
        };
    )";
    std::multimap<std::string, ClassDecl> classes;
    for (ClassDecl& decl : classesIn(source, "sample.h")) classes.emplace(decl.name, std::move(decl));
    const auto hidden = hiddenMethods(classes);
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0], "Deeper::title (sample.h) hides ViewController::title");
    EXPECT_EQ(hidden[1], "Screen::setTitle (sample.h) hides ViewController::setTitle");
}
