/*
 * Formats printf-style text from a list of typed arguments, as wide or Windows-1252 output.
 * CFormatter holds the one parser for both; Output supplies what depends on the character type.
 * Run copies plain characters and calls Conversion at each '%', which reads flags, width,
 * precision and length into a Spec and then lets Integer, Character or Text take the argument and
 * append the result. Arguments are used strictly in order through a shared index. Any refused
 * conversion or missing argument makes the whole call return nullopt, without partial output.
 */
#include "platform/text/Format.h"

#include "platform/text/Encoding.h"

namespace platform {
namespace {

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    // Kept apart from 0, which has its own meaning: it prints nothing for the integer zero and
    // cuts a text to nothing.
    int precision = -1;  // -1: none
    int bits = 32;       // integer size named by the length modifier
};

// Output in the form of the format: wide text, or 8-bit Windows-1252.
template <class Char>
struct Output;

template <>
struct Output<WChar> {
    using String = WString;
    static WChar FromAscii(char c) { return static_cast<WChar>(c); }
    // A byte character is taken as Windows-1252, so 0x80 becomes U+20AC; for other arguments the
    // low 16 bits are the unit itself.
    static WChar Character(const FormatArg& arg)
    {
        if (arg.IsByteChar()) {
            return Cp1252ToWideChar(static_cast<std::uint8_t>(arg.Bits()));
        }
        return static_cast<WChar>(arg.Bits() & 0xFFFF);
    }
    static String Text(const FormatArg& arg)
    {
        return arg.GetKind() == FormatArg::Kind::WideText ? WString(arg.Wide()) : Cp1252ToWide(arg.Bytes());
    }
};

template <>
struct Output<char> {
    using String = std::string;
    static char FromAscii(char c) { return c; }
    static char Character(const FormatArg& arg)
    {
        // Byte characters and plain integers are output as their low byte unchanged. Only a wide
        // character goes through the code page, where it may become '?'.
        if (arg.IsByteChar() || arg.GetKind() != FormatArg::Kind::Character) {
            return static_cast<char>(arg.Bits() & 0xFF);
        }
        return static_cast<char>(WideCharToCp1252(static_cast<WChar>(arg.Bits() & 0xFFFF)));
    }
    static String Text(const FormatArg& arg)
    {
        return arg.GetKind() == FormatArg::Kind::WideText ? WideToCp1252(arg.Wide()) : std::string(arg.Bytes());
    }
};

// The value an argument has as an integer of `bits` bits, signed or not, as printf narrows it.
std::uint64_t Narrow(std::uint64_t raw, int bits, bool isSigned, bool& negative)
{
    negative = false;
    // Handled apart because shifting a 64-bit value by 64 for the mask below would be undefined.
    if (bits == 64) {
        if (isSigned && static_cast<std::int64_t>(raw) < 0) {
            negative = true;
            // Unsigned negation also holds for the lowest 64-bit value, whose magnitude 2^63 does
            // not fit the signed type.
            return 0 - raw;
        }
        return raw;
    }
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    std::uint64_t v = raw & mask;
    if (isSigned && (v >> (bits - 1)) != 0) {
        negative = true;
        // With 16 bits, 0xFFFF gives 0 + 1 = 1, printed as -1, and 0x8000 gives 0x7FFF + 1 =
        // 32768.
        v = ((~v) & mask) + 1;  // magnitude of the negative value
    }
    return v;
}

// Good for a single Run, since that moves the output away and does not reset the argument index.
template <class Char>
class CFormatter {
public:
    using Out = Output<Char>;
    using String = typename Out::String;

    CFormatter(std::basic_string_view<Char> format, std::span<const FormatArg> args) : m_format(format), m_args(args) {}

    std::optional<String> Run()
    {
        std::size_t i = 0;
        while (i < m_format.size()) {
            const Char c = m_format[i++];
            if (c != Char('%')) {
                m_out.push_back(c);
                continue;
            }
            if (!Conversion(i)) {
                return std::nullopt;
            }
        }
        // Arguments left over when the format ends are ignored.
        return std::move(m_out);
    }

private:
    // False past the end of the format, so the parser can look ahead without testing the length
    // each time.
    bool At(std::size_t i, char c) const { return i < m_format.size() && m_format[i] == Char(c); }

    // A conversion takes its arguments in the order width star, precision star, value; nullptr
    // means that the list has run out.
    const FormatArg* NextArg()
    {
        if (m_next >= m_args.size()) {
            return nullptr;
        }
        return &m_args[m_next++];
    }

    // A width or precision from "*": the next argument, which must be an integer.
    bool StarValue(int& value)
    {
        const FormatArg* arg = NextArg();
        if (arg == nullptr || !arg->IsInteger()) {
            return false;
        }
        bool negative = false;
        // Only an argument of signed kind can come out negative; an unsigned 0xFFFFFFFF stays a
        // large number instead of turning into -1.
        const std::uint64_t magnitude = Narrow(arg->Bits(), 32, arg->GetKind() == FormatArg::Kind::Signed, negative);
        if (magnitude > static_cast<std::uint64_t>(kMaxFormatWidth)) {
            return false;
        }
        value = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
        return true;
    }

    // Having no digits is no error and gives 0, so "%.d" has precision 0. The limit is tested
    // after each digit, so a long run of digits is refused early.
    bool Digits(std::size_t& i, int& value)
    {
        value = 0;
        while (i < m_format.size() && m_format[i] >= Char('0') && m_format[i] <= Char('9')) {
            value = value * 10 + static_cast<int>(m_format[i] - Char('0'));
            if (value > kMaxFormatWidth) {
                return false;
            }
            ++i;
        }
        return true;
    }

    // On entry `i` is just past the '%'; on success it is just past the conversion character.
    bool Conversion(std::size_t& i)
    {
        if (At(i, '%')) {
            m_out.push_back(Char('%'));
            ++i;
            return true;
        }
        Spec spec;
        // Flags may come in any order and repeat. Zeros here are flags, not width digits, so
        // "%08d" means zero filling with width 8.
        for (;; ++i) {
            if (At(i, '-'))
                spec.left = true;
            else if (At(i, '+'))
                spec.plus = true;
            else if (At(i, ' '))
                spec.space = true;
            else if (At(i, '#'))
                spec.alternate = true;
            else if (At(i, '0'))
                spec.zero = true;
            else
                break;
        }
        if (At(i, '*')) {
            ++i;
            if (!StarValue(spec.width)) {
                return false;
            }
            // A negative width from a star means left alignment with the width's magnitude: -6
            // acts like "%-6".
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
        } else if (!Digits(i, spec.width)) {
            return false;
        }
        if (At(i, '.')) {
            ++i;
            if (At(i, '*')) {
                ++i;
                if (!StarValue(spec.precision)) {
                    return false;
                }
                // A negative precision from a star counts as no precision, as in C.
                if (spec.precision < 0) {
                    spec.precision = -1;
                }
            } else if (!Digits(i, spec.precision)) {
                return false;
            }
        }
        LengthModifier(i, spec);
        // Catches a format that ends inside a conversion, such as a trailing "%" or "%5l".
        if (i >= m_format.size()) {
            return false;
        }
        const Char conv = m_format[i++];
        switch (conv) {
        case Char('d'):
        case Char('i'):
            return Integer(spec, 10, true, false);
        case Char('u'):
            return Integer(spec, 10, false, false);
        case Char('x'):
            return Integer(spec, 16, false, false);
        case Char('X'):
            return Integer(spec, 16, false, true);
        case Char('o'):
            return Integer(spec, 8, false, false);
        case Char('c'):
            return Character(spec);
        // Both letters act alike, and a length modifier has no effect on them: the argument itself
        // says whether it is wide or 8-bit text.
        case Char('s'):
        case Char('S'):
            return Text(spec);
        default:
            return false;  // unknown, floating point, %n and %p are refused
        }
    }

    // Sets only the integer size, which Integer alone reads. Without a modifier, or with 'L' or
    // 'w', it stays 32.
    void LengthModifier(std::size_t& i, Spec& spec)
    {
        if (At(i, 'h')) {
            ++i;
            spec.bits = 16;
            if (At(i, 'h')) {
                ++i;
                spec.bits = 8;
            }
        } else if (At(i, 'l')) {
            ++i;
            spec.bits = 32;  // the panel's long is 32 bits
            if (At(i, 'l')) {
                ++i;
                spec.bits = 64;
            }
        } else if (At(i, 'j') || At(i, 'z') || At(i, 't')) {
            ++i;
            spec.bits = 64;
        } else if (At(i, 'L') || At(i, 'w')) {
            ++i;
        } else if (At(i, 'I')) {
            // "I64" and "I32" name the size, and a bare "I" means 64 bits. Both digits must match
            // before they are skipped; otherwise they are left to be read as the conversion
            // character.
            ++i;
            if (At(i, '6') && At(i + 1, '4')) {
                i += 2;
                spec.bits = 64;
            } else if (At(i, '3') && At(i + 1, '2')) {
                i += 2;
                spec.bits = 32;
            } else {
                spec.bits = 64;
            }
        }
    }

    void Pad(int count, Char fill)
    {
        for (int k = 0; k < count; ++k) {
            m_out.push_back(fill);
        }
    }

    void Justified(const String& body, const Spec& spec)
    {
        // Negative when the body is wider than the field; Pad then adds nothing and the body is
        // output whole.
        const int padding = spec.width - static_cast<int>(body.size());
        if (!spec.left) {
            Pad(padding, Char(' '));
        }
        m_out += body;
        if (spec.left) {
            Pad(padding, Char(' '));
        }
    }

    bool Integer(const Spec& spec, int base, bool isSigned, bool upper)
    {
        const FormatArg* arg = NextArg();
        if (arg == nullptr || !arg->IsInteger()) {
            return false;
        }
        bool negative = false;
        // The conversion letter decides the sign, not the argument's kind: a signed -1 under "%u"
        // prints 4294967295.
        std::uint64_t v = Narrow(arg->Bits(), spec.bits, isSigned, negative);

        String digits;
        const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        const bool zeroValue = (v == 0);
        // Digits come out lowest first and are put in front. Zero yields none here, which lets the
        // next step tell "%d" from "%.0d".
        while (v != 0) {
            digits.insert(digits.begin(), Out::FromAscii(set[v % static_cast<std::uint64_t>(base)]));
            v /= static_cast<std::uint64_t>(base);
        }
        if (zeroValue && spec.precision != 0) {
            digits.push_back(Char('0'));
        }
        // Precision is a minimum number of digits, without the sign: "%.5d" with 42 gives 00042.
        if (spec.precision > static_cast<int>(digits.size())) {
            digits.insert(digits.begin(), static_cast<std::size_t>(spec.precision) - digits.size(), Char('0'));
        }
        // Runs after the precision zeros so that no second leading zero is added; it also gives
        // "%#.0o" of zero its single 0.
        if (base == 8 && spec.alternate && (digits.empty() || digits.front() != Char('0'))) {
            digits.insert(digits.begin(), Char('0'));
        }

        String prefix;
        if (isSigned) {
            // A minus sign comes before '+', and '+' before a space.
            if (negative)
                prefix.push_back(Char('-'));
            else if (spec.plus)
                prefix.push_back(Char('+'));
            else if (spec.space)
                prefix.push_back(Char(' '));
        }
        if (base == 16 && spec.alternate && !zeroValue) {
            prefix.push_back(Char('0'));
            prefix.push_back(upper ? Char('X') : Char('x'));
        }

        // Left alignment or a given precision switches zero filling off. The zeros join the digits
        // so that they follow the sign or "0x": "%08d" with -42 needs 8 - 3 = 5 zeros and gives
        // -0000042.
        if (spec.zero && !spec.left && spec.precision < 0) {
            const int zeros = spec.width - static_cast<int>(prefix.size() + digits.size());
            if (zeros > 0) {
                digits.insert(digits.begin(), static_cast<std::size_t>(zeros), Char('0'));
            }
        }
        Justified(prefix + digits, spec);
        return true;
    }

    bool Character(const Spec& spec)
    {
        const FormatArg* arg = NextArg();
        if (arg == nullptr || !arg->IsInteger()) {
            return false;
        }
        // A zero character is output as one unit, unlike in Text, where it ends the string.
        Justified(String(1, Out::Character(*arg)), spec);
        return true;
    }

    bool Text(const Spec& spec)
    {
        const FormatArg* arg = NextArg();
        if (arg == nullptr || !arg->IsText()) {
            return false;
        }
        String text = Out::Text(*arg);
        // Like a C string, the text ends at its first zero unit.
        const auto nul = text.find(Char(0));
        if (nul != String::npos) {
            text.resize(nul);
        }
        // Precision is a maximum here and counts units of the converted text, so "%.3s" with
        // "panel" gives "pan".
        if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
            text.resize(static_cast<std::size_t>(spec.precision));
        }
        Justified(text, spec);
        return true;
    }

    // The format and the arguments are only viewed, so both must outlive the formatter.
    std::basic_string_view<Char> m_format;
    std::span<const FormatArg> m_args;
    std::size_t m_next = 0;
    String m_out;
};

}  // namespace

std::optional<WString> FormatArgs(WStringView format, std::span<const FormatArg> args)
{
    return CFormatter<WChar>(format, args).Run();
}

std::optional<std::string> FormatAnsiArgs(std::string_view format, std::span<const FormatArg> args)
{
    return CFormatter<char>(format, args).Run();
}

}  // namespace platform
