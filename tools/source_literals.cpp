// Finding the narrow literals of a C++ source and re-encoding what is in them.
#include "source_literals.h"

#include "iconv_text.h"

#include <cstdio>

namespace {

bool IsWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

struct Reader {
    const std::string& source;
    std::string& out;
    std::string& error;
    int& errorLine;
    size_t at = 0;
    int line = 1;

    bool More() const { return at < source.size(); }
    char Peek(size_t ahead = 0) const { return at + ahead < source.size() ? source[at + ahead] : '\0'; }

    void Copy()
    {
        if (source[at] == '\n')
            ++line;
        out += source[at++];
    }

    bool Fail(const std::string& why)
    {
        errorLine = line;
        error = why;
        return false;
    }

    // Re-encodes the run of non-ASCII bytes at the reader; `escapes` when a
    // backslash in the result would start an escape.
    bool ReencodeRun(bool escapes)
    {
        const size_t start = at;
        while (More() && static_cast<unsigned char>(source[at]) >= 0x80)
            ++at;
        const std::string utf8 = source.substr(start, at - start);
        std::string ansi;
        if (ConvertText("UTF-8", "CP932", utf8, &ansi) != TextConversion::Whole)
            return Fail("\"" + utf8 + "\" in a literal has no code page 932 encoding");
        for (size_t i = 0; i < ansi.size(); ++i) {
            if (!IsLeadByte(static_cast<unsigned char>(ansi[i])) || i + 1 >= ansi.size())
                continue;
            const unsigned char trail = static_cast<unsigned char>(ansi[i + 1]);
            if (escapes && trail == 0x5C) {
                char bytes[16];
                std::snprintf(bytes, sizeof bytes, "\\x%02X\\x5C", static_cast<unsigned char>(ansi[i]));
                return Fail("a character of \"" + utf8 + "\" ends in the byte 0x5C in code page 932, which a literal "
                            "would read as a backslash; write it as \"" + bytes + "\"");
            }
            ++i;
        }
        out += ansi;
        return true;
    }

    // An ordinary literal from its opening quote to its closing one.
    bool Literal(bool narrow)
    {
        const char quote = source[at];
        Copy();
        while (More()) {
            const char c = source[at];
            if (c == quote) {
                Copy();
                return true;
            }
            if (c == '\n')
                return Fail("a literal is not closed on its line");
            if (c == '\\') {
                Copy();
                // The escaped character; an escaped line break continues the
                // literal on the next line.
                if (More() && static_cast<unsigned char>(source[at]) < 0x80)
                    Copy();
                continue;
            }
            if (narrow && static_cast<unsigned char>(c) >= 0x80) {
                if (!ReencodeRun(true))
                    return false;
                continue;
            }
            Copy();
        }
        return Fail("a literal is not closed before the end of the file");
    }

    // R"delimiter( ... )delimiter": nothing inside is an escape.
    bool RawLiteral(bool narrow)
    {
        Copy();  // the quote
        std::string delimiter;
        while (More() && source[at] != '(') {
            delimiter += source[at];
            Copy();
        }
        if (!More())
            return Fail("a raw literal is not opened");
        const std::string end = ")" + delimiter + "\"";
        while (More()) {
            if (source.compare(at, end.size(), end) == 0) {
                for (size_t i = 0; i < end.size(); ++i)
                    Copy();
                return true;
            }
            if (narrow && static_cast<unsigned char>(source[at]) >= 0x80) {
                if (!ReencodeRun(false))
                    return false;
                continue;
            }
            Copy();
        }
        return Fail("a raw literal is not closed before the end of the file");
    }

    void LineComment()
    {
        // A backslash at the end of the line carries the comment on.
        while (More() && source[at] != '\n') {
            if (source[at] == '\\' && Peek(1) == '\n')
                Copy();
            Copy();
        }
    }

    bool BlockComment()
    {
        Copy();
        Copy();
        while (More()) {
            if (source[at] == '*' && Peek(1) == '/') {
                Copy();
                Copy();
                return true;
            }
            Copy();
        }
        return Fail("a comment is not closed before the end of the file");
    }

    // The word just before a quote tells the literal's kind: an encoding
    // prefix, R for raw, or a number whose digits a quote separates.
    std::string WordBefore() const
    {
        size_t start = at;
        while (start > 0 && IsWordByte(source[start - 1]))
            --start;
        return source.substr(start, at - start);
    }

    bool Quote()
    {
        const std::string word = WordBefore();
        const bool raw = !word.empty() && word.back() == 'R';
        const std::string prefix = raw ? word.substr(0, word.size() - 1) : word;
        if (source[at] == '\'' && !word.empty() && word[0] >= '0' && word[0] <= '9') {
            Copy();
            return true;
        }
        const bool encodingPrefix = prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
        // Anything else before the quote is no prefix but a word of its own,
        // such as a macro name.
        const bool isRaw = raw && source[at] == '"' && (prefix.empty() || encodingPrefix);
        const bool narrow = !encodingPrefix || (raw && !isRaw);
        return isRaw ? RawLiteral(prefix.empty()) : Literal(narrow);
    }

    bool Run()
    {
        while (More()) {
            const char c = source[at];
            if (c == '/' && Peek(1) == '/')
                LineComment();
            else if (c == '/' && Peek(1) == '*') {
                if (!BlockComment())
                    return false;
            } else if (c == '"' || c == '\'') {
                if (!Quote())
                    return false;
            } else {
                Copy();
            }
        }
        return true;
    }
};

}  // namespace

bool ReencodeLiterals(const std::string& source, std::string* out, int* errorLine, std::string* error)
{
    out->clear();
    error->clear();
    *errorLine = 0;
    Reader reader{source, *out, *error, *errorLine};
    return reader.Run();
}
