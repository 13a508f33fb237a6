/*
 * Parses the text of a form description into a tree of objects and gives typed access to its
 * values. ParseDescription runs a recursive-descent Parser over the text, with one position and
 * one line number shared by its methods. Values are stored with the kind their spelling shows;
 * whether that kind suits a property is decided later, when a setter calls one of the As methods.
 * Those throw FormValueError without a place, which the caller adds, while syntax errors carry
 * their line at once.
 */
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
    // The parser accepts wider numbers than an int holds: 2147483648 is read without complaint and
    // refused here, while -2147483648 passes.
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

// True and False are stored as Boolean, so they are refused here although their text is kept too.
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

std::string ReadErrorPlace(const std::string& file, int line, const std::string& name)
{
    return "Error reading " + file + ", line " + std::to_string(line) + ", " + name + ": ";
}

TNotifyEvent FormBinder::Handler(const FormValue& value) const
{
    // A handler is written as a bare name; a quoted one fails in AsIdent before the lookup.
    const std::string& name = value.AsIdent();
    auto it = handlers_.find(name);
    if (it == handlers_.end())
        throw FormValueError("no handler named " + name);
    return it->second;
}

namespace {

class Parser {
public:
    // Neither the text nor the file name is copied, so both must outlive the parser.
    Parser(std::string_view text, const std::string& file) : s_(text), file_(file) {}

    FormObject Document()
    {
        FormObject root = Object();
        // Blank space and comments may follow the root's end; anything else, a second object
        // included, is an error.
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
                // The one place where lines are counted. It stays exact because no other method
                // moves past a line break: String refuses them and names and numbers cannot
                // contain them.
                ++line_;
                ++pos_;
            } else if (c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
                // Stops in front of the line break, so that the branch above counts it.
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // Names are made of ASCII letters, digits and '_', whatever the locale says a letter is.
    static constexpr bool Digit(char c) { return c >= '0' && c <= '9'; }
    // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 'a' (0x61). The
    // neighbours '@' and '[' become 0x60 and 0x7B, just outside the range.
    static constexpr bool IdentStart(char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_'; }
    static bool IdentChar(char c)
    {
        static constexpr auto table = [] {
            std::array<bool, 256> t{};
            for (int c = 0; c < 256; ++c)
                t[size_t(c)] = IdentStart(char(c)) || Digit(char(c));
            return t;
        }();
        // A plain char may be negative for bytes above 127 and would then index in front of the
        // table.
        return table[static_cast<unsigned char>(c)];
    }

    // The name that starts here, or nothing when none does; the position stays.
    std::string_view NameHere() const
    {
        size_t end = pos_;
        if (end < s_.size() && IdentStart(s_[end]))
            while (++end < s_.size() && IdentChar(s_[end])) {
            }
        return s_.substr(pos_, end - pos_);
    }

    // The name that comes next, moved past.
    std::string_view Ident(const char* what)
    {
        Skip();
        std::string_view name = NameHere();
        if (name.empty())
            Fail(std::string(what) + " expected");
        pos_ += name.size();
        return name;
    }

    std::string DottedIdent()
    {
        std::string name(Ident("property name"));
        // The dot must follow the name directly, though Ident allows blanks after it: "Font.
        // Color" is read as "Font.Color".
        while (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            name += '.';
            name += Ident("property name");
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

    FormObject Object()
    {
        Skip();
        FormObject obj;
        // Taken after Skip, so it is the line of the 'object' keyword, which errors about this
        // object later give.
        obj.line = line_;
        std::string_view keyword = NameHere();
        if (keyword != "object")
            Fail("'object' expected");
        pos_ += keyword.size();
        obj.name = Ident("object name");
        Expect(':');
        obj.className = Ident("class name");
        obj.properties.reserve(16);  // most objects have fewer: the list is not moved as it grows
        for (;;) {
            Skip();
            if (pos_ >= s_.size())
                Fail("'end' expected before the end of the text");
            // Each line is read once: its first name says what it is.
            std::string_view word = NameHere();
            // Whole names are compared, so a property called "endless" is not mistaken for the
            // end. No property can be called "end" or "object".
            if (word == "end") {
                pos_ += word.size();
                return obj;
            }
            if (word == "object") {
                // The nested call consumes the child's own 'end', so the next one seen here
                // belongs to this object.
                obj.children.push_back(Object());
                continue;
            }
            FormProperty& prop = obj.properties.emplace_back();
            // Recorded before the value is read, since a value may run over several lines.
            prop.line = line_;
            prop.name = DottedIdent();
            Expect('=');
            Value(prop.value);
        }
    }

    void Value(FormValue& v)
    {
        Skip();
        if (pos_ >= s_.size())
            Fail("value expected");
        char c = s_[pos_];
        if (c == '\'') {
            v.kind = FormValue::Kind::String;
            String(v.text);
            // Long texts may be split into pieces joined by '+'.
            for (;;) {
                // Looks past line breaks for a '+', so the pieces may stand on separate lines.
                // String appends, so 'Open ' + 'file' gives "Open file".
                Skip();
                if (pos_ < s_.size() && s_[pos_] == '+') {
                    ++pos_;
                    Skip();
                    if (pos_ >= s_.size() || s_[pos_] != '\'')
                        Fail("quoted text expected after '+'");
                    String(v.text);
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
            // A lone '-' fails here, as does a number too large for the field.
            if (ec != std::errc() || end != digits.data() + digits.size())
                Fail("bad number");
        } else if (c == '[') {
            v.kind = FormValue::Kind::Set;
            ++pos_;
            Skip();
            // An empty set is handled apart because the loop below demands a name at each turn;
            // for the same reason a comma before the closing bracket is an error.
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return;
            }
            for (;;) {
                v.items.emplace_back(Ident("set element"));
                Skip();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                Expect(']');
                break;
            }
        } else if (std::string_view word = NameHere(); !word.empty() && word != "end" && word != "object") {
            pos_ += word.size();
            // The spelling must match exactly: "true" becomes an identifier, which AsBool refuses.
            if (word == "True" || word == "False") {
                v.kind = FormValue::Kind::Boolean;
                v.boolean = word == "True";
            } else {
                v.kind = FormValue::Kind::Identifier;
            }
            v.text = word;
        } else {
            // 'end' and 'object' come here too, so a property without a value is reported instead
            // of swallowing the keyword that follows.
            Fail("value expected");
        }
    }

    // Adds the quoted text that starts here to out.
    void String(std::string& out)
    {
        ++pos_;  // opening quote
        for (;;) {
            // Up to the next quote at once; a doubled quote stands for one.
            size_t quote = s_.find('\'', pos_);
            // A text must close on its own line. Without this check a forgotten quote would pair
            // up with the next one further down.
            if (quote == std::string_view::npos || s_.substr(pos_, quote - pos_).find('\n') != std::string_view::npos)
                Fail("unterminated text");
            out += s_.substr(pos_, quote - pos_);
            pos_ = quote + 1;
            // 'It''s' is read in two rounds: "It" plus one quote, then "s". The four quotes ''''
            // give a single one.
            if (pos_ < s_.size() && s_[pos_] == '\'') {
                out += '\'';
                ++pos_;
            } else {
                return;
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
