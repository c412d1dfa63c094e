/*
 * Collects request fields in the order they are added and writes them out as one body. The typed
 * overloads turn their value into text and end in the string_view overload, the one place that
 * stores a field. Encoding waits until body(), so fields() gives the values as they were added.
 */
#include "net/Form.h"

#include <charconv>

#include "base/Settings.h"
#include "base/Url.h"
#include "records/T_User.h"
#include "state/Session.h"

Form::Form(std::string_view mact) {
    add("mact", mact);
    add("phonekey", Session::phonekey());
}

Form Form::phonekeyFirst(std::string_view mact) {
    // The private default constructor starts with no fields, which lets this order differ from the
    // public constructor's.
    Form form;
    form.add("phonekey", Session::phonekey());
    form.add("mact", mact);
    return form;
}

Form& Form::add(std::string_view name, std::string_view value) {
    // Names are not compared with earlier ones: adding a name twice sends it twice.
    fields_.emplace_back(std::string(name), std::string(value));
    return *this;
}

Form& Form::add(std::string_view name, const char* value) {
    return add(name, value ? std::string_view(value) : std::string_view());
}

Form& Form::add(std::string_view name, int value) {
    return add(name, std::to_string(value));
}
Form& Form::add(std::string_view name, long value) {
    return add(name, std::to_string(value));
}
Form& Form::add(std::string_view name, long long value) {
    return add(name, std::to_string(value));
}

Form& Form::addReal(std::string_view name, double value) {
    // Six decimals with a point, whatever the process locale says.
    char text[400];
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, so the buffer holds any value.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return add(name, std::string_view(text, result.ptr - text));
}

Form& Form::addDeviceId() {
    if (auto registerID = base::settings().getString("registerID")) {
        add("imei", *registerID);
        add("reg_type", 4);
    }
    return *this;
}

Form& Form::addUser(const T_User& user) {
    add("username", user.username);
    return add("userpwd", user.userpwd);
}

Form& Form::addStoredUser() {
    return addUser(Session::getUser().value_or(T_User{}));
}

std::string Form::encodeValue(std::string_view value) {
    // Encoding "%" too keeps the result reversible: "a&b" becomes "a%26b", while a typed "a%26b"
    // becomes "a%2526b".
    return base::url::escapeCharacters(value, "%&+=");
}

std::string Form::body() const {
    std::string text;
    for (const auto& [name, value] : fields_) {
        // Each field adds at least "=", so the text is empty only before the first one.
        if (!text.empty()) text += "&&";
        text += name;
        text += '=';
        text += encodeValue(value);
    }
    return text;
}
