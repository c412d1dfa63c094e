#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// JSON written straight into text, byte for byte as base::dumpJson writes the same value, for the
// lists read row by row on the busiest requests: no object is built per row and taken apart again.
// base::Json keeps an object's keys sorted: a writer of the same object gives them in that order.
namespace service {

class JsonText {
  public:
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    // An object's key; its value comes next.
    void key(std::string_view name);
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(int64_t number);

    const std::string& text() const { return text_; }
    std::string take() { return std::move(text_); }

  private:
    void open(char bracket);
    void close(char bracket);
    void separate();

    std::string text_;
    uint64_t filled_ = 0;  // a bit per open level (up to 64): something was written in it
    int depth_ = 0;
    bool afterKey_ = false;
};

// `text` as a JSON string, quotes included, appended to `out` as base::dumpJson writes it: invalid
// UTF-8 replaced as it replaces it.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace service
