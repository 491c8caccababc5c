// wsprintfA: the small formatter of the API. Conversions %d %i %u %x %X %c
// %s and %%, each with an optional '-' (left-justify) and '0' (pad with
// zeros) flag, a width and a precision; 'l' and 'h' size prefixes are
// accepted and, longs being 32 bits on Windows, change nothing but 'h'
// truncating to 16 bits. No floating point, as in the real call.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

// The output never exceeds the real call's 1024-byte buffer: at most 1023
// characters and the terminating null.
constexpr int kMaxOutput = 1023;

struct Output {
    char* buffer;
    int length = 0;
    void Put(char c)
    {
        if (length < kMaxOutput)
            buffer[length++] = c;
    }
    void Repeat(char c, int count)
    {
        for (int i = 0; i < count; ++i)
            Put(c);
    }
};

struct Directive {
    bool left = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    bool shortSize = false;
};

// Writes `body` (its digits or characters) with the sign or prefix `sign`
// in front, padded to the directive's width.
void Emit(Output& out, const Directive& directive, const char* sign, const char* body, int bodyLength, bool numeric)
{
    const int signLength = int(std::strlen(sign));
    int zeros = 0;
    if (numeric && directive.precision > bodyLength)
        zeros = directive.precision - bodyLength;
    int padding = directive.width - signLength - zeros - bodyLength;
    if (padding < 0)
        padding = 0;
    if (numeric && directive.zero && !directive.left && directive.precision < 0) {
        zeros += padding;
        padding = 0;
    }
    if (!directive.left)
        out.Repeat(' ', padding);
    for (int i = 0; i < signLength; ++i)
        out.Put(sign[i]);
    out.Repeat('0', zeros);
    for (int i = 0; i < bodyLength; ++i)
        out.Put(body[i]);
    if (directive.left)
        out.Repeat(' ', padding);
}

int Digits(uint32_t value, unsigned base, bool upper, char* digits)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = set[value % base];
        value /= base;
    } while (value);
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

void Number(Output& out, const Directive& directive, char conversion, va_list& args)
{
    char digits[16];
    const char* sign = "";
    uint32_t magnitude;
    if (conversion == 'd' || conversion == 'i') {
        int32_t value = va_arg(args, int);
        if (directive.shortSize)
            value = int16_t(value);
        magnitude = value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value);
        if (value < 0)
            sign = "-";
    } else {
        magnitude = va_arg(args, unsigned int);
        if (directive.shortSize)
            magnitude = uint16_t(magnitude);
    }
    const unsigned base = (conversion == 'x' || conversion == 'X') ? 16 : 10;
    int length = Digits(magnitude, base, conversion == 'X', digits);
    // A precision of 0 prints nothing for the value 0, as printf does.
    if (directive.precision == 0 && magnitude == 0)
        length = 0;
    Emit(out, directive, sign, digits, length, true);
}

}  // namespace

int WINAPIV wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...)
{
    if (!lpOut)
        return 0;
    Output out{lpOut};
    if (!lpFmt) {
        lpOut[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, lpFmt);
    for (const char* p = lpFmt; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        const char* start = p++;
        Directive directive;
        for (;; ++p) {
            if (*p == '-')
                directive.left = true;
            else if (*p == '0')
                directive.zero = true;
            else
                break;
        }
        for (; *p >= '0' && *p <= '9'; ++p)
            if (directive.width < 10000)
                directive.width = directive.width * 10 + (*p - '0');
        if (*p == '.') {
            directive.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                if (directive.precision < 10000)
                    directive.precision = directive.precision * 10 + (*p - '0');
        }
        if (*p == 'l') {
            ++p;
        } else if (*p == 'h') {
            directive.shortSize = true;
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
            Number(out, directive, *p, args);
            break;
        case 'c': {
            const char c = char(va_arg(args, int));
            Emit(out, directive, "", &c, 1, false);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s)
                s = "(null)";
            int length = int(std::strlen(s));
            if (directive.precision >= 0 && directive.precision < length)
                length = directive.precision;
            Emit(out, directive, "", s, length, false);
            break;
        }
        case '%':
            out.Put('%');
            break;
        case '\0':
            // A lone '%' at the end is written as it stands.
            for (const char* q = start; q < p; ++q)
                out.Put(*q);
            --p;
            break;
        default:
            // An unknown conversion is copied as text, without its '%'.
            out.Put(*p);
            break;
        }
    }
    va_end(args);
    lpOut[out.length] = '\0';
    return out.length;
}
