/*
 * Turns "key=value" lines into a vector of pairs sorted by key and back into text. Load passes the
 * decoded text to AddLines, which cuts comments, splits each line and inserts it in order; getters
 * and setters then find keys by binary search, so new pairs must go in through InsertSorted.
 * Values stay text and are parsed at each call. Setters and RemoveKey only mark the object
 * changed, and Save writes nothing without that mark.
 */
#include "foundation/files/CConfigFile.h"

#include "foundation/files/CTextFile.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/PasswordHashText.h"
#include "foundation/util/TextUtil.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"
#include "platform/text/Scan.h"

#include <algorithm>
#include <cstring>

namespace {

// std::lower_bound passes the pair first and std::upper_bound the key first, hence two functions.
// Both must use the same comparison as the sorted order, or the searches miss keys.
bool KeyLess(const CKeyPair& pair, WStringView key) { return platform::CompareNoCase(pair.key, key) < 0; }
bool KeyGreater(WStringView key, const CKeyPair& pair) { return platform::CompareNoCase(key, pair.key) < 0; }

// Where the comment rule cuts a line: at its first "//", unless that lies in a hash value. A
// password's hash string may hold "//" in its base64: a value that begins as one is taken to the
// end of its line, so that a file read and saved again (by whichever program) never cuts it.
std::size_t CommentStart(const WString& line)
{
    const std::size_t comment = line.find(u"//");
    const std::size_t equals = line.find(u'=');
    // With "//" ahead of the first "=", as in "// a=1", the key itself is commented out, so no
    // value needs protecting.
    if (comment == WString::npos || equals == WString::npos || equals > comment) {
        return comment;
    }
    // "Name=Pump//old" gives 9 and is cut to "Name=Pump", while a value that starts as a hash
    // gives npos and keeps its whole line.
    return StartsAsPasswordHash(TrimText(line, equals + 1, std::ptrdiff_t(comment))) ? WString::npos : comment;
}

WString DecimalText(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return platform::Widen(digits);
}

}  // namespace

CConfigFile::CConfigFile(ProgramFlavor flavor) : m_flavor(flavor) {}

// A constructor cannot return the result, so a failed load shows only in LastLoadError() or in
// empty Pairs().
CConfigFile::CConfigFile(const WString& path, ProgramFlavor flavor) : m_flavor(flavor) { (void)Load(path); }

bool CConfigFile::Load(int folder, WStringView fileName) { return Load(BuildFolderPath(folder, fileName)); }

bool CConfigFile::Load(const WString& path)
{
    // Set before the read, so that a later Save has a target even when the file did not exist.
    m_path = path;
    m_changed = false;
    m_pairs.clear();
    CTextFile file(m_flavor);
    const bool loaded = file.Load(path, TextEncoding::None);
    m_lastLoadError = file.LastError();
    if (!loaded)
        return false;
    AddLines(file.Text());
    return true;
}

// Leaves the changed flag alone: a freshly loaded file counts as unchanged, and pairs added by a
// direct call are saved only once a setter or RemoveKey marks a change.
void CConfigFile::AddLines(const WString& text)
{
    CTextFile lines(m_flavor);
    lines.Insert(text);
    if (!lines.Seek(0, 0))
        return;
    WString line;
    while (lines.ReadLine(line)) {
        const std::size_t comment = CommentStart(line);
        if (comment == 0)
            continue;
        const WString content = TrimText(line, 0, comment == WString::npos ? -1 : std::ptrdiff_t(comment));
        if (content.empty())
            continue;
        const std::size_t equals = content.find(u'=');
        // A line "abc" without "=" becomes the key "abc" with an empty value and is saved as
        // "abc=". In the other flavor "=5" falls through to the split and gives an empty key with
        // the value "5".
        if (equals == WString::npos || (equals == 0 && m_flavor == ProgramFlavor::Main)) {
            // The main program's build keeps a line that begins with "=" whole, as a key.
            InsertSorted(CKeyPair{content, {}});
            continue;
        }
        // Only the first "=" separates, so "a=b=c" gives the key "a" and the value "b=c"; hash
        // strings carry "=" of their own.
        InsertSorted(CKeyPair{TrimText(content, 0, std::ptrdiff_t(equals)), TrimText(content, equals + 1)});
    }
}

bool CConfigFile::ReadValueAsWritten(const WString& path, WStringView key, WString& out)
{
    CTextFile file;
    return file.Load(path) && FindValueAsWritten(file.Text(), key, out);
}

bool CConfigFile::FindValueAsWritten(const WString& text, WStringView key, WString& out)
{
    CTextFile lines;
    lines.Insert(text);
    if (!lines.Seek(0, 0))
        return false;
    WString line;
    while (lines.ReadLine(line)) {
        const std::size_t equals = line.find(u'=');
        // Lines are tested in file order and the first match wins. "key=5 // note" yields "5 //
        // note", since no comment is cut here.
        if (equals != WString::npos && platform::EqualsNoCase(TrimText(line, 0, std::ptrdiff_t(equals)), key)) {
            out = TrimText(line, equals + 1);
            return true;
        }
    }
    return false;
}

WString CConfigFile::BuildText() const
{
    WString text;
    for (const CKeyPair& pair : m_pairs) {
        text += pair.key;
        text += u'=';
        text += pair.value;
        text += u"\r\n";
    }
    return text;
}

bool CConfigFile::Save(const WString& path)
{
    // The path is replaced before the flag is tested, so an unchanged object takes the new path
    // but writes no file there.
    if (!path.empty())
        m_path = path;
    m_lastSaveError = 0;
    if (!m_changed)
        return true;
    CTextFile file(m_flavor);
    file.Insert(BuildText());
    if (!file.Save(m_path, TextEncoding::Utf16Le, true)) {
        m_lastSaveError = file.LastError();
        return false;
    }
    // Cleared only after a successful write, so that a failed Save can simply be called again.
    m_changed = false;
    return true;
}

void CConfigFile::InsertSorted(CKeyPair pair)
{
    // Behind every pair whose key is not greater, so equal keys keep the order of their lines.
    const auto at = std::upper_bound(m_pairs.begin(), m_pairs.end(), WStringView(pair.key), KeyGreater);
    m_pairs.insert(at, std::move(pair));
}

std::ptrdiff_t CConfigFile::Find(WStringView key) const
{
    // Gives the first key that is not less, which may be the end or a different key, hence the
    // equality test. With keys a, B, b, c a search for "b" returns 1, the earlier of the two.
    const auto at = std::lower_bound(m_pairs.begin(), m_pairs.end(), key, KeyLess);
    if (at == m_pairs.end() || !platform::EqualsNoCase(at->key, key))
        return -1;
    return at - m_pairs.begin();
}

bool CConfigFile::GetText(WStringView key, WString& out) const
{
    const std::ptrdiff_t i = Find(key);
    if (i < 0)
        return false;
    out = m_pairs[std::size_t(i)].value;
    return true;
}

WString CConfigFile::GetTextDefault(WStringView key, WStringView fallback) const
{
    const std::ptrdiff_t i = Find(key);
    return i < 0 ? WString(fallback) : m_pairs[std::size_t(i)].value;
}

std::int32_t CConfigFile::GetIntDefault(WStringView key, std::int32_t fallback) const
{
    const std::ptrdiff_t i = Find(key);
    if (i < 0)
        return fallback;
    const auto number = platform::ScanInt(WStringView(m_pairs[std::size_t(i)].value));
    // The fallback covers a missing key only: a present value such as "abc" gives 0.
    return number ? number->value : 0;
}

bool CConfigFile::GetInt(WStringView key, std::int32_t& out) const
{
    const std::ptrdiff_t i = Find(key);
    if (i < 0)
        return false;
    const auto number = platform::ScanInt(WStringView(m_pairs[std::size_t(i)].value));
    // Unlike GetIntDefault, a value without a number counts as a failure, and the caller's
    // variable keeps what it held.
    if (!number)
        return false;
    out = number->value;
    return true;
}

bool CConfigFile::GetRectValues(WStringView key, std::int32_t (&ltrb)[4]) const
{
    const std::ptrdiff_t i = Find(key);
    if (i < 0)
        return false;
    WStringView rest(m_pairs[std::size_t(i)].value);
    // "10,20 ,30,40" stores 10 and 20, then fails at the blank before the second comma. Text
    // behind the fourth number is not looked at.
    for (int n = 0; n < 4; ++n) {
        if (n > 0) {
            // The format's "," matches exactly one comma, with no white space before it.
            if (rest.empty() || rest.front() != u',')
                return false;
            rest.remove_prefix(1);
        }
        const auto number = platform::ScanInt(rest);
        if (!number)
            return false;
        ltrb[n] = number->value;
        rest.remove_prefix(number->used);
    }
    return true;
}

bool CConfigFile::GetMultiByte(WStringView key, char* buffer, std::size_t size) const
{
    const std::ptrdiff_t i = Find(key);
    if (i < 0)
        return false;
    // Without a buffer the call only tells whether the key exists.
    if (buffer == nullptr || size == 0)
        return true;
    const std::string bytes = platform::WideToCp1252(m_pairs[std::size_t(i)].value);
    // One byte stays reserved for the terminator: "Hello" with a size of 4 becomes "Hel".
    const std::size_t n = std::min(bytes.size(), size - 1);
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = '\0';
    return true;
}

void CConfigFile::SetValue(WStringView key, WStringView value)
{
    // Loaded keys are trimmed, so an untrimmed one would miss its pair and be added as a second
    // key.
    const WString trimmedKey = TrimText(key);
    WString trimmedValue = TrimText(value);
    const std::ptrdiff_t i = Find(trimmedKey);
    if (i < 0) {
        InsertSorted(CKeyPair{trimmedKey, std::move(trimmedValue)});
        m_changed = true;
        return;
    }
    CKeyPair& pair = m_pairs[std::size_t(i)];
    // A change of letter case alone is not a change.
    if (platform::EqualsNoCase(pair.value, trimmedValue))
        return;
    pair.value = std::move(trimmedValue);
    m_changed = true;
}

void CConfigFile::SetInt(WStringView key, std::int32_t value) { SetValue(key, DecimalText(value)); }

void CConfigFile::SetText(WStringView key, WStringView text) { SetValue(key, text); }

bool CConfigFile::HasKey(WStringView key) const { return Find(key) >= 0; }

bool CConfigFile::RemoveKey(WStringView key)
{
    const std::ptrdiff_t i = Find(key);
    if (i < 0)
        return false;
    // Erasing keeps the order. If the key occurred twice, the next pair now answers lookups, so
    // HasKey can still be true afterwards.
    m_pairs.erase(m_pairs.begin() + i);
    m_changed = true;
    return true;
}
