#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// What text inputs (TextField, TextView, SearchBar) share: ranges as the delegates see them, the
// keyboard settings an input carries, and the character rules of typing and deleting.
namespace ui {

// A range of text in UTF-16 code units, as the phone counts text: "13812345678" is 11 units, "简历"
// 2 units, an emoji outside the basic plane 2 units. Delegates receive edits in these units, so a
// length limit written as "current length - range length + replacement length <= 11" counts what the
// user sees. Convert with base::text::utf16Length.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    friend constexpr bool operator==(const TextRange&, const TextRange&) = default;
};

// The key layout the software keyboard shows for an input. The pads of digits also limit what the
// input takes (see textinput::takenBy); the other layouts only change the picture.
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    EmailAddress,
    DecimalPad
};

// The caption of the keyboard's return key.
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send, Join, Route };

// When an accessory (clear button, left view) shows.
enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

namespace textinput {

// The byte offset where the last user-perceived character of `s` starts: a code point together with
// the combining marks, variation selectors, skin-tone modifiers and zero-width-joined parts that
// follow it, or a pair of regional indicators (a flag), or CR LF. Backspace removes from here, so it
// never leaves half a character. 0 for the empty text; a byte that is not well-formed UTF-8 counts
// as one character.
size_t lastCharacterStart(std::string_view s);
// The number of user-perceived characters (as lastCharacterStart counts them).
size_t characterCount(std::string_view s);
// The text with every character replaced by a bullet (secure entry).
std::string bullets(std::string_view s);
// `s` with line breaks shown as spaces (a one-line field draws pasted line breaks this way).
std::string oneLine(std::string_view s);
// The return key's caption.
const char* returnKeyTitle(ReturnKeyType type);
// What an input with this keyboard takes of a text typed, pasted or committed into it, whichever
// keyboard sent it: a number pad its digits, a phone pad digits and "+*#", a decimal pad digits and
// "."; the rest is left out (full-width digits count as the digits they are). Every other keyboard
// takes the text as it is.
std::string takenBy(KeyboardType type, std::string_view text);

}  // namespace textinput

}  // namespace ui
