/*
 * Both public functions work on the last four characters of the serial, one parsing them as a
 * signed number and the other turning them into file name text.
 */
#include "core/ScannerSerial.h"

namespace {

constexpr std::size_t kTailLength = 4;

WStringView Tail(WStringView serial)
{
    return serial.size() > kTailLength ? serial.substr(serial.size() - kTailLength) : serial;
}

bool IsDigit(WChar c) { return c >= u'0' && c <= u'9'; }

bool IsAsciiAlnum(WChar c) { return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

std::int32_t ScannerIdFromSerial(WStringView serial)
{
    // A separator just before the digits counts as a sign: "RS10-042" has the tail "-042" and
    // gives -42, while "AB12" gives 0.
    const WStringView tail = Tail(serial);
    std::size_t i = 0;
    while (i < tail.size() && tail[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < tail.size() && (tail[i] == u'-' || tail[i] == u'+')) {
        negative = tail[i] == u'-';
        ++i;
    }
    // At most four digits: no overflow is possible.
    std::int32_t value = 0;
    for (; i < tail.size() && IsDigit(tail[i]); ++i) {
        value = value * 10 + (tail[i] - u'0');
    }
    return negative ? -value : value;
}

WString LogExportSuffix(const WString* serial)
{
    if (serial == nullptr || serial->size() < kTailLength) {
        return u"xxxx";
    }
    // The serial has at least four characters here, so the suffix has exactly four: "A1-07" gives
    // "1x07".
    WString suffix(Tail(*serial));
    for (WChar& c : suffix) {
        if (!IsAsciiAlnum(c)) {
            c = u'x';
        }
    }
    return suffix;
}
