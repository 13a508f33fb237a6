#include "platform/vcl/FormReader.h"

#include <array>
#include <charconv>

#include "platform/vcl/SysUtils.h"

const std::string& FormValue::AsString() const
{
    if (kind != Kind::String)
        throw FormValueError("a quoted text is expected");
    return text;
}

int FormValue::AsInt() const
{
    if (kind != Kind::Integer)
        throw FormValueError("a whole number is expected");
    if (number < -2147483648LL || number > 2147483647LL)
        throw FormValueError("the number is out of range");
    return static_cast<int>(number);
}

bool FormValue::AsBool() const
{
    if (kind != Kind::Boolean)
        throw FormValueError("True or False is expected");
    return boolean;
}

const std::string& FormValue::AsIdent() const
{
    if (kind != Kind::Identifier)
        throw FormValueError("a name is expected");
    return text;
}

const std::vector<std::string>& FormValue::AsSet() const
{
    if (kind != Kind::Set)
        throw FormValueError("a set in brackets is expected");
    return items;
}

TNotifyEvent FormBinder::Handler(const FormValue& value) const
{
    const std::string& name = value.AsIdent();
    auto it = handlers_.find(name);
    if (it == handlers_.end())
        throw FormValueError("no handler named " + name);
    return it->second;
}

namespace {

class Parser {
public:
    Parser(std::string_view text, const std::string& file) : s_(text), file_(file) {}

    FormObject Document()
    {
        FormObject root = Object();
        Skip();
        if (pos_ < s_.size())
            Fail("text after the final end");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EReadError("Error reading " + file_ + ", line " + std::to_string(line_) + ": " + what);
    }

    void Skip()
    {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ') {
                // Most of what is skipped is indentation: a run of blanks in a loop of its own.
                do
                    ++pos_;
                while (pos_ < s_.size() && s_[pos_] == ' ');
            } else if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // Names are made of ASCII letters, digits and '_', whatever the locale says a letter is.
    static constexpr bool Digit(char c) { return c >= '0' && c <= '9'; }
    static constexpr bool IdentStart(char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_'; }
    static bool IdentChar(char c)
    {
        static constexpr auto table = [] {
            std::array<bool, 256> t{};
            for (int c = 0; c < 256; ++c)
                t[size_t(c)] = IdentStart(char(c)) || Digit(char(c));
            return t;
        }();
        return table[static_cast<unsigned char>(c)];
    }

    std::string Ident(const char* what)
    {
        Skip();
        if (pos_ >= s_.size() || !IdentStart(s_[pos_]))
            Fail(std::string(what) + " expected");
        size_t start = pos_;
        while (pos_ < s_.size() && IdentChar(s_[pos_]))
            ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }

    std::string DottedIdent()
    {
        std::string name = Ident("property name");
        while (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            name += '.' + Ident("property name");
        }
        return name;
    }

    void Expect(char c)
    {
        Skip();
        if (pos_ >= s_.size() || s_[pos_] != c)
            Fail(std::string("'") + c + "' expected");
        ++pos_;
    }

    bool PeekWord(std::string_view word)
    {
        Skip();
        if (s_.substr(pos_, word.size()) != word)
            return false;
        size_t after = pos_ + word.size();
        return after >= s_.size() || !IdentChar(s_[after]);
    }

    // Moves past the word when it comes next.
    bool TakeWord(std::string_view word)
    {
        if (!PeekWord(word))
            return false;
        pos_ += word.size();
        return true;
    }

    FormObject Object()
    {
        Skip();
        FormObject obj;
        obj.line = line_;
        if (!TakeWord("object"))
            Fail("'object' expected");
        obj.name = Ident("object name");
        Expect(':');
        obj.className = Ident("class name");
        obj.properties.reserve(16);  // most objects have fewer: the list is not moved as it grows
        for (;;) {
            Skip();
            if (pos_ >= s_.size())
                Fail("'end' expected before the end of the text");
            if (TakeWord("end"))
                return obj;
            if (PeekWord("object")) {
                obj.children.push_back(Object());
                continue;
            }
            FormProperty& prop = obj.properties.emplace_back();
            prop.line = line_;
            prop.name = DottedIdent();
            Expect('=');
            prop.value = Value();
        }
    }

    FormValue Value()
    {
        Skip();
        if (pos_ >= s_.size())
            Fail("value expected");
        FormValue v;
        char c = s_[pos_];
        if (c == '\'') {
            v.kind = FormValue::Kind::String;
            v.text = String();
            // Long texts may be split into pieces joined by '+'.
            for (;;) {
                Skip();
                if (pos_ < s_.size() && s_[pos_] == '+') {
                    ++pos_;
                    Skip();
                    if (pos_ >= s_.size() || s_[pos_] != '\'')
                        Fail("quoted text expected after '+'");
                    v.text += String();
                } else {
                    break;
                }
            }
        } else if (c == '-' || Digit(c)) {
            v.kind = FormValue::Kind::Integer;
            size_t start = pos_;
            if (c == '-')
                ++pos_;
            while (pos_ < s_.size() && Digit(s_[pos_]))
                ++pos_;
            std::string_view digits = s_.substr(start, pos_ - start);
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v.number);
            if (ec != std::errc() || end != digits.data() + digits.size())
                Fail("bad number");
        } else if (c == '[') {
            v.kind = FormValue::Kind::Set;
            ++pos_;
            Skip();
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return v;
            }
            for (;;) {
                v.items.push_back(Ident("set element"));
                Skip();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                Expect(']');
                break;
            }
        } else if (IdentStart(c) && !PeekWord("end") && !PeekWord("object")) {
            v.text = Ident("value");
            if (v.text == "True" || v.text == "False") {
                v.kind = FormValue::Kind::Boolean;
                v.boolean = v.text == "True";
            } else {
                v.kind = FormValue::Kind::Identifier;
            }
        } else {
            Fail("value expected");
        }
        return v;
    }

    std::string String()
    {
        ++pos_;  // opening quote
        std::string out;
        for (;;) {
            // Up to the next quote at once; a doubled quote stands for one.
            size_t quote = s_.find('\'', pos_);
            if (quote == std::string_view::npos || s_.substr(pos_, quote - pos_).find('\n') != std::string_view::npos)
                Fail("unterminated text");
            out += s_.substr(pos_, quote - pos_);
            pos_ = quote + 1;
            if (pos_ < s_.size() && s_[pos_] == '\'') {
                out += '\'';
                ++pos_;
            } else {
                return out;
            }
        }
    }

    std::string_view s_;
    const std::string& file_;
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

FormObject ParseDescription(std::string_view text, const std::string& fileName)
{
    return Parser(text, fileName).Document();
}
