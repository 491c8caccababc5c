#include "rc_script.h"

#include <cstdint>
#include <set>
#include <utility>

namespace {

enum class Token { End, Number, Text, Word, Comma, OpenBrace, CloseBrace };

// Hands out the script's tokens one by one; the first error stops it.
class Lexer {
public:
    Lexer(const std::string& text, const std::string& name) : m_text(text), m_name(name) {}

    bool Next()
    {
        if (!SkipSpaceAndDirectives())
            return false;
        m_tokenLine = m_line;
        if (m_at >= m_text.size()) {
            m_token = Token::End;
            return true;
        }
        const char c = m_text[m_at];
        if (c == ',' || c == '{' || c == '}') {
            m_token = c == ',' ? Token::Comma : c == '{' ? Token::OpenBrace : Token::CloseBrace;
            ++m_at;
            return true;
        }
        if (c == '"')
            return ReadText();
        if (c >= '0' && c <= '9')
            return ReadNumber();
        if (IsWordStart(c)) {
            const size_t start = m_at;
            while (m_at < m_text.size() && (IsWordStart(m_text[m_at]) || IsDigit(m_text[m_at])))
                ++m_at;
            m_token = Token::Word;
            m_word = m_text.substr(start, m_at - start);
            return true;
        }
        return Fail(std::string("unexpected character '") + c + "'");
    }

    bool Fail(const std::string& reason)
    {
        if (m_error.empty())
            m_error = m_name + ":" + std::to_string(m_tokenLine) + ": " + reason;
        return false;
    }

    Token token() const { return m_token; }
    const std::string& word() const { return m_word; }
    const std::string& text() const { return m_word; }
    uint32_t number() const { return m_number; }
    int line() const { return m_tokenLine; }
    const std::string& error() const { return m_error; }

    // What the current token is, for messages.
    std::string Describe() const
    {
        switch (m_token) {
        case Token::End: return "the end of the script";
        case Token::Number: return "the number " + std::to_string(m_number);
        case Token::Text: return "a text";
        case Token::Word: return "'" + m_word + "'";
        case Token::Comma: return "','";
        case Token::OpenBrace: return "'{'";
        case Token::CloseBrace: return "'}'";
        }
        return "?";
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

    bool AtLineStart(size_t at) const
    {
        while (at > 0 && (m_text[at - 1] == ' ' || m_text[at - 1] == '\t'))
            --at;
        return at == 0 || m_text[at - 1] == '\n';
    }

    bool SkipSpaceAndDirectives()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\n') {
                ++m_line;
                ++m_at;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_at;
            } else if (m_text.compare(m_at, 2, "//") == 0) {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
            } else if (m_text.compare(m_at, 2, "/*") == 0) {
                m_tokenLine = m_line;
                const size_t close = m_text.find("*/", m_at + 2);
                if (close == std::string::npos)
                    return Fail("unterminated /* comment");
                for (size_t i = m_at; i < close; ++i)
                    m_line += m_text[i] == '\n';
                m_at = close + 2;
            } else if (c == '#' && AtLineStart(m_at)) {
                if (!ReadDirective())
                    return false;
            } else {
                return true;
            }
        }
        return true;
    }

    // Only the code-page pragma: the script is read without a preprocessor,
    // so any other directive would change what the resource compiler sees.
    bool ReadDirective()
    {
        m_tokenLine = m_line;
        const size_t end = m_text.find('\n', m_at);
        std::string directive = m_text.substr(m_at, end == std::string::npos ? std::string::npos : end - m_at);
        m_at = end == std::string::npos ? m_text.size() : end;
        std::string compact;
        for (char c : directive)
            if (c != ' ' && c != '\t' && c != '\r')
                compact += c;
        const std::string prefix = "#pragmacode_page(";
        if (compact.compare(0, prefix.size(), prefix) != 0)
            return Fail("the directive \"" + directive + "\" is not supported; only #pragma code_page(65001) is");
        if (compact != prefix + "65001)")
            return Fail("the texts must be UTF-8: use #pragma code_page(65001)");
        m_codePageSet = true;
        return true;
    }

    bool ReadText()
    {
        if (!m_codePageSet)
            return Fail("a text comes before #pragma code_page(65001), so its code page is not known");
        std::string text;
        ++m_at;
        for (;;) {
            if (m_at >= m_text.size() || m_text[m_at] == '\n')
                return Fail("unterminated text");
            const char c = m_text[m_at++];
            if (c == '"') {
                if (m_at < m_text.size() && m_text[m_at] == '"') {
                    text += '"';
                    ++m_at;
                    continue;
                }
                break;
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            if (m_at >= m_text.size())
                return Fail("unterminated text");
            const char escape = m_text[m_at++];
            switch (escape) {
            case 't': text += '\t'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 'a': text += '\b'; break;  // a menu's right-alignment mark
            case '\\': text += '\\'; break;
            case '"': text += '"'; break;
            default: return Fail(std::string("the escape \\") + escape + " is not supported");
            }
        }
        m_token = Token::Text;
        m_word = text;
        return true;
    }

    bool ReadNumber()
    {
        int base = 10;
        if (m_text.compare(m_at, 2, "0x") == 0 || m_text.compare(m_at, 2, "0X") == 0) {
            base = 16;
            m_at += 2;
        }
        uint64_t value = 0;
        int digits = 0;
        for (; m_at < m_text.size(); ++m_at) {
            const char c = m_text[m_at];
            int digit;
            if (IsDigit(c))
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                break;
            value = value * base + digit;
            if (value > 0xFFFFFFFFu)
                return Fail("the number is too large");
            ++digits;
        }
        if (digits == 0)
            return Fail("a hexadecimal number has no digits");
        if (m_at < m_text.size() && (m_text[m_at] == 'L' || m_text[m_at] == 'l'))
            ++m_at;
        if (m_at < m_text.size() && (IsWordStart(m_text[m_at]) || IsDigit(m_text[m_at])))
            return Fail(std::string("unexpected character '") + m_text[m_at] + "' in a number");
        m_token = Token::Number;
        m_number = uint32_t(value);
        return true;
    }

    const std::string& m_text;
    const std::string& m_name;
    size_t m_at = 0;
    int m_line = 1;
    int m_tokenLine = 1;
    bool m_codePageSet = false;
    Token m_token = Token::End;
    std::string m_word;
    uint32_t m_number = 0;
    std::string m_error;
};

bool IsMemoryFlag(const std::string& word)
{
    static const std::set<std::string> flags = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                                "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
    return flags.count(word) != 0;
}

class Parser {
public:
    Parser(Lexer* lexer, RcScript* script) : m_lexer(*lexer), m_script(*script) {}

    bool Script()
    {
        if (!m_lexer.Next())
            return false;
        while (m_lexer.token() != Token::End) {
            if (IsWord("LANGUAGE")) {
                if (!Language(&m_language))
                    return false;
            } else if (m_lexer.token() == Token::Number) {
                if (!Resource())
                    return false;
            } else {
                return m_lexer.Fail("expected a resource or LANGUAGE, found " + m_lexer.Describe());
            }
        }
        return true;
    }

private:
    bool IsWord(const char* word) const { return m_lexer.token() == Token::Word && m_lexer.word() == word; }

    bool Expect(Token token, const char* what)
    {
        if (m_lexer.token() != token)
            return m_lexer.Fail(std::string("expected ") + what + ", found " + m_lexer.Describe());
        return m_lexer.Next();
    }

    bool Number(uint32_t limit, const char* what, uint32_t* value)
    {
        if (m_lexer.token() != Token::Number)
            return m_lexer.Fail(std::string("expected ") + what + ", found " + m_lexer.Describe());
        if (m_lexer.number() > limit)
            return m_lexer.Fail(std::string(what) + " " + std::to_string(m_lexer.number()) + " is out of range");
        *value = m_lexer.number();
        return m_lexer.Next();
    }

    // LANGUAGE primary, sub: the language id is primary | sub << 10.
    bool Language(unsigned* language)
    {
        uint32_t primary, sub;
        if (!m_lexer.Next() || !Number(0x3FF, "a primary language", &primary) ||
            !Expect(Token::Comma, "',' after the primary language") || !Number(0x3F, "a sublanguage", &sub))
            return false;
        *language = primary | sub << 10;
        return true;
    }

    bool Resource()
    {
        const int line = m_lexer.line();
        const uint32_t id = m_lexer.number();
        if (id == 0 || id > 0xFFFF)
            return m_lexer.Fail("the resource id " + std::to_string(id) + " is out of range (1 to 65535)");
        if (!m_lexer.Next())
            return false;
        if (IsWord("ICON"))
            return Icon(id, line);
        if (IsWord("MENU"))
            return Menu(id);
        if (m_lexer.token() == Token::Word)
            return m_lexer.Fail("the resource type " + m_lexer.word() + " is not supported");
        return m_lexer.Fail("expected a resource type after the id, found " + m_lexer.Describe());
    }

    bool SkipMemoryFlags()
    {
        while (m_lexer.token() == Token::Word && IsMemoryFlag(m_lexer.word()))
            if (!m_lexer.Next())
                return false;
        return true;
    }

    bool Icon(unsigned id, int line)
    {
        if (!m_lexer.Next() || !SkipMemoryFlags())
            return false;
        if (m_lexer.token() != Token::Text)
            return m_lexer.Fail("expected the icon's file name, found " + m_lexer.Describe());
        const std::string file = m_lexer.text();
        for (const RcIcon& icon : m_script.icons)
            if (icon.id == id && icon.language == m_language)
                return m_lexer.Fail("icon " + std::to_string(id) + " is defined twice");
        m_script.icons.push_back({id, m_language, file, line});
        return m_lexer.Next();
    }

    bool Menu(unsigned id)
    {
        RcMenu menu{id, m_language, {}};
        if (!m_lexer.Next() || !SkipMemoryFlags())
            return false;
        for (;;) {
            if (IsWord("LANGUAGE")) {
                if (!Language(&menu.language))
                    return false;
            } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
                uint32_t ignored;
                if (!m_lexer.Next() || !Number(0xFFFFFFFFu, "a number", &ignored))
                    return false;
            } else {
                break;
            }
        }
        for (const RcMenu& other : m_script.menus)
            if (other.id == id && other.language == menu.language)
                return m_lexer.Fail("menu " + std::to_string(id) + " is defined twice");
        if (!Block(&menu.items, "menu"))
            return false;
        m_script.menus.push_back(std::move(menu));
        return true;
    }

    bool AtBlockEnd() const { return IsWord("END") || m_lexer.token() == Token::CloseBrace; }

    // The entries of one level, appended to `items`, the last one with
    // kMenuEnd; a popup's own entries follow the popup itself.
    bool Block(std::vector<RcMenuItem>* items, const char* what)
    {
        if (!IsWord("BEGIN") && m_lexer.token() != Token::OpenBrace)
            return m_lexer.Fail(std::string("expected BEGIN, found ") + m_lexer.Describe());
        const int line = m_lexer.line();
        if (!m_lexer.Next())
            return false;
        size_t last = SIZE_MAX;
        while (!AtBlockEnd()) {
            last = items->size();
            if (IsWord("MENUITEM")) {
                if (!MenuItem(items))
                    return false;
            } else if (IsWord("POPUP")) {
                if (!Popup(items))
                    return false;
            } else if (m_lexer.token() == Token::End) {
                return m_lexer.Fail(std::string("the ") + what + " begun on line " + std::to_string(line) +
                                    " has no END");
            } else {
                return m_lexer.Fail("expected MENUITEM, POPUP or END, found " + m_lexer.Describe());
            }
        }
        if (last == SIZE_MAX)
            return m_lexer.Fail(std::string("the ") + what + " begun on line " + std::to_string(line) +
                                " has no entries");
        (*items)[last].flags |= kMenuEnd;
        return m_lexer.Next();
    }

    bool Options(unsigned* flags)
    {
        for (;;) {
            const bool comma = m_lexer.token() == Token::Comma;
            if (comma && !m_lexer.Next())
                return false;
            if (IsWord("GRAYED")) {
                *flags |= kMenuGrayed;
            } else if (IsWord("INACTIVE")) {
                *flags |= kMenuDisabled;
            } else if (IsWord("CHECKED") || IsWord("MENUBARBREAK") || IsWord("MENUBREAK") || IsWord("HELP")) {
                return m_lexer.Fail("the option " + m_lexer.word() + " is not supported");
            } else if (comma) {
                return m_lexer.Fail("expected an option after ',', found " + m_lexer.Describe());
            } else {
                return true;
            }
            if (!m_lexer.Next())
                return false;
        }
    }

    bool MenuItem(std::vector<RcMenuItem>* items)
    {
        const int line = m_lexer.line();
        if (!m_lexer.Next())
            return false;
        if (IsWord("SEPARATOR")) {
            items->push_back({"", 0, kMenuSeparator, line});
            return m_lexer.Next();
        }
        if (m_lexer.token() != Token::Text)
            return m_lexer.Fail("expected the item's text or SEPARATOR, found " + m_lexer.Describe());
        RcMenuItem item{m_lexer.text(), 0, 0, line};
        uint32_t id;
        if (!m_lexer.Next() || !Expect(Token::Comma, "',' and the item's command id") ||
            !Number(0xFFFF, "a command id", &id) || !Options(&item.flags))
            return false;
        item.id = id;
        items->push_back(std::move(item));
        return true;
    }

    bool Popup(std::vector<RcMenuItem>* items)
    {
        const int line = m_lexer.line();
        if (!m_lexer.Next())
            return false;
        if (m_lexer.token() != Token::Text)
            return m_lexer.Fail("expected the popup's text, found " + m_lexer.Describe());
        RcMenuItem popup{m_lexer.text(), 0, kMenuPopup, line};
        if (!m_lexer.Next() || !Options(&popup.flags))
            return false;
        items->push_back(std::move(popup));
        return Block(items, "popup");
    }

    Lexer& m_lexer;
    RcScript& m_script;
    unsigned m_language = kDefaultLanguage;
};

} // namespace

bool ParseRcScript(const std::string& text, const std::string& name, RcScript* script, std::string* error)
{
    *script = RcScript();
    Lexer lexer(text, name);
    Parser parser(&lexer, script);
    if (parser.Script())
        return true;
    *error = lexer.error();
    return false;
}
