/*
 * Holds text as bytes in a double-byte code page and searches, edits, splits and converts it.
 * Find, Replace and the case changes step with CharLength from the first byte, so the second byte
 * of a two-byte character is not mistaken for an ASCII letter. Positions and lengths are byte
 * counts given as int, and Clip brings out-of-range ones to the nearest end. UTF-8 is converted by
 * way of UTF-16. Code that writes through GetBuffer has to call ReleaseBuffer afterwards to set
 * the length again.
 */
#include "base/kstring.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"

namespace base {

namespace {

// Unlike isspace, this does not depend on the locale and accepts the negative char values that
// bytes of two-byte characters can have.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsLead(char c) {
    return platform::IsDbcsLeadByte(static_cast<uint8_t>(c));
}

// Length of the character that starts at byte i: two for a lead byte followed by another byte.
size_t CharLength(const std::string& s, size_t i) {
    // A lead byte at the very end counts as one, so a loop that adds this length stops exactly at
    // size(). The caller must keep i below size().
    return IsLead(s[i]) && i + 1 < s.size() ? 2 : 1;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The 99 for a non-digit is above the largest radix, 36, so the test d >= radix in toInt also
// stops at such bytes.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The sign is tested before the cast, because -1 as size_t would be huge and end up as limit. With
// limit 4, -3 gives 0 and 10 gives 4.
size_t Clip(int v, size_t limit) {
    return v <= 0 ? 0 : std::min(static_cast<size_t>(v), limit);
}

}  // namespace

KString::KString(const char* text) : s_(text ? text : "") {}

// Zero bytes inside the given length are kept. A null pointer or a length of zero or less gives an
// empty string.
KString::KString(const char* bytes, int length)
    : s_(bytes && length > 0 ? std::string(bytes, static_cast<size_t>(length)) : std::string()) {}

KString::KString(char ch, int repeat) : s_(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

KString::KString(std::u16string_view text) : s_(platform::FromUtf16(text)) {}

// A view cannot be made from a null pointer, so null is turned into an empty view first.
KString::KString(const char16_t* text) : KString(text ? std::u16string_view(text) : std::u16string_view()) {}

KString& KString::operator=(const char* text) {
    s_ = text ? text : "";
    return *this;
}

KString& KString::operator=(std::string_view bytes) {
    s_.assign(bytes);
    return *this;
}

// An index outside the string gives '\0', which a caller cannot tell from a stored zero byte.
char KString::GetAt(int i) const {
    return i >= 0 && i < GetLength() ? s_[static_cast<size_t>(i)] : '\0';
}

void KString::SetAt(int i, char ch) {
    if (i >= 0 && i < GetLength()) s_[static_cast<size_t>(i)] = ch;
}

// Grows the string but does not shorten it. GetLength reports the grown size until ReleaseBuffer
// cuts it.
char* KString::GetBuffer(int minLength) {
    if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
    return s_.data();
}

char* KString::GetBufferSetLength(int length) {
    s_.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return s_.data();
}

// A negative length cuts at the first zero byte, and strnlen stops at size() if there is none.
// Other values can shorten the string but not extend it.
void KString::ReleaseBuffer(int newLength) {
    size_t n =
        newLength < 0 ? strnlen(s_.data(), s_.size()) : std::min(static_cast<size_t>(newLength), s_.size());
    s_.resize(n);
}

KString KString::Left(int count) const {
    return KString(s_.substr(0, Clip(count, s_.size())));
}

KString KString::Mid(int start) const {
    return Mid(start, GetLength());
}

// The count is clipped to what is left after the start: Mid(1, 100) of "abcd" has from = 1 and
// takes min(100, 3), giving "bcd". A negative start becomes 0 without reducing the count.
KString KString::Mid(int start, int count) const {
    size_t from = Clip(start, s_.size());
    return KString(s_.substr(from, Clip(count, s_.size() - from)));
}

KString KString::Right(int count) const {
    size_t n = Clip(count, s_.size());
    return KString(s_.substr(s_.size() - n));
}

// The scan begins at byte 0 even for a later start, since lead and trail bytes can only be told
// apart by walking from the front. In the bytes 81 41 61, i goes from 0 to 2, so 'A' (0x41) is not
// found.
int KString::Find(char ch, int start) const {
    size_t from = Clip(start, s_.size());
    for (size_t i = 0; i < s_.size(); i += CharLength(s_, i))
        if (i >= from && s_[i] == ch) return static_cast<int>(i);
    return -1;
}

int KString::Find(std::string_view sub, int start) const {
    size_t from = Clip(start, s_.size());
    for (size_t i = 0; i < s_.size(); i += CharLength(s_, i))
        if (i >= from && std::string_view(s_).substr(i, sub.size()) == sub) return static_cast<int>(i);
    // The loop ends before i reaches size(), so an empty sub searched from the very end is
    // answered here: start 3 in "abc" gives 3.
    return sub.empty() && from == s_.size() ? static_cast<int>(from) : -1;
}

// Scans forward and keeps the last hit, because a byte met while going backward could be either
// half of a character.
int KString::ReverseFind(char ch) const {
    int found = -1;
    for (size_t i = 0; i < s_.size(); i += CharLength(s_, i))
        if (s_[i] == ch) found = static_cast<int>(i);
    return found;
}

int KString::FindOneOf(std::string_view set) const {
    for (size_t i = 0; i < s_.size(); i += CharLength(s_, i))
        if (set.find(s_[i]) != std::string_view::npos) return static_cast<int>(i);
    return -1;
}

// Bytes are ordered as unsigned values, so two-byte characters sort after ASCII. The result is
// reduced to -1, 0 or 1.
int KString::Compare(std::string_view other) const {
    int c = std::string_view(s_).compare(other);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int KString::CompareNoCase(std::string_view other) const {
    size_t n = std::min(s_.size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        auto a = static_cast<unsigned char>(AsciiLower(s_[i]));
        auto b = static_cast<unsigned char>(AsciiLower(other[i]));
        if (a != b) return a < b ? -1 : 1;
        // A trail byte is compared as it stands.
        if (IsLead(s_[i]) && i + 1 < n) {
            // The lead bytes were found equal, so both strings are inside a two-byte character and
            // one index still serves both.
            ++i;
            if (s_[i] != other[i])
                return static_cast<unsigned char>(s_[i]) < static_cast<unsigned char>(other[i]) ? -1 : 1;
        }
    }
    return s_.size() == other.size() ? 0 : s_.size() < other.size() ? -1 : 1;
}

void KString::MakeUpper() {
    for (size_t i = 0; i < s_.size(); i += CharLength(s_, i)) s_[i] = AsciiUpper(s_[i]);
}

void KString::MakeLower() {
    for (size_t i = 0; i < s_.size(); i += CharLength(s_, i)) s_[i] = AsciiLower(s_[i]);
}

void KString::TrimLeft() {
    size_t i = 0;
    while (i < s_.size() && IsSpace(s_[i])) ++i;
    s_.erase(0, i);
}

// Going back byte by byte does not split a character, since the second byte of a CP949 character
// is 0x41 or higher, above the white-space values.
void KString::TrimRight() {
    size_t n = s_.size();
    while (n > 0 && IsSpace(s_[n - 1])) --n;
    s_.resize(n);
}

void KString::Trim() {
    TrimRight();
    TrimLeft();
}

int KString::Replace(char oldCh, char newCh) {
    int n = 0;
    for (size_t i = 0; i < s_.size(); i += CharLength(s_, i)) {
        if (s_[i] == oldCh) {
            s_[i] = newCh;
            ++n;
        }
    }
    return n;
}

// An empty oldText would match at every position, so it replaces nothing and returns 0.
int KString::Replace(std::string_view oldText, std::string_view newText) {
    if (oldText.empty()) return 0;
    int n = 0;
    int pos = Find(oldText, 0);
    while (pos >= 0) {
        s_.replace(static_cast<size_t>(pos), oldText.size(), newText);
        ++n;
        // The search goes on behind the inserted text, so a newText containing oldText cannot loop
        // forever. Replacing "a" by "aa" in "aba" hits 0, then 3, and gives "aabaa" with n = 2.
        pos = Find(oldText, pos + static_cast<int>(newText.size()));
    }
    return n;
}

int KString::Remove(char ch) {
    size_t before = s_.size();
    std::erase(s_, ch);
    return static_cast<int>(before - s_.size());
}

// A negative index inserts at the front and one past the end appends. The return value is the new
// length, not a position.
int KString::Insert(int index, std::string_view text) {
    s_.insert(Clip(index, s_.size()), text);
    return GetLength();
}

int KString::Delete(int index, int count) {
    size_t from = Clip(index, s_.size());
    s_.erase(from, Clip(count, s_.size() - from));
    return GetLength();
}

void KString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This first pass only measures. It works on a copy because vsnprintf uses up its va_list and
    // args is needed again for the real output.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        s_.clear();
    } else {
        // The extra byte takes the terminating zero that vsnprintf writes. It is cut off again
        // below.
        std::string out(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
        // s_ changes only after the output is complete, so the string's own text may be among the
        // arguments.
        s_ = std::move(out);
    }
    va_end(args);
}

// Reads an optional sign and leading digits and returns their value even when other text follows.
// ok becomes true just when there is a digit, nothing follows and the value fits: "42x" gives 42
// and false. Leading blanks are not skipped.
int KString::toInt(bool* ok, int radix) const {
    if (ok) *ok = false;
    if (radix < 2 || radix > 36) return 0;
    size_t i = 0;
    bool negative = false;
    if (i < s_.size() && (s_[i] == '-' || s_[i] == '+')) negative = s_[i++] == '-';
    size_t firstDigit = i;
    // Negated as 64 bits, because -INT_MIN does not fit an int.
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
    int64_t magnitude = 0;
    bool overflow = false;
    for (; i < s_.size(); ++i) {
        int d = DigitValue(s_[i]);
        if (d >= radix) break;
        // magnitude is at most 2147483648 before this step, so multiplying by 36 stays well within
        // 64 bits.
        magnitude = magnitude * radix + d;
        if (magnitude > limit) {
            overflow = true;
            // Clamping instead of leaving the loop lets i run over the remaining digits, and the
            // result stays at the nearest int limit.
            magnitude = limit;
        }
    }
    if (ok) *ok = i > firstDigit && i == s_.size() && !overflow;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

KString& KString::setNum(int value, int radix) {
    // A radix out of range falls back to 10 here, whereas toInt returns 0 for it.
    if (radix < 2 || radix > 36) radix = 10;
    bool negative = value < 0;
    // Subtracting as unsigned gives 2147483648 for INT_MIN, where -value would overflow.
    auto magnitude =
        negative ? static_cast<uint32_t>(0) - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::string digits;
    // The body runs once even for 0, which gives "0". Digits come out lowest first: -120 collects
    // "021-", and the reversed assign makes it "-120".
    do {
        uint32_t d = magnitude % static_cast<uint32_t>(radix);
        digits.push_back(static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude);
    if (negative) digits.push_back('-');
    s_.assign(digits.rbegin(), digits.rend());
    return *this;
}

KString KString::number(int value, int radix) {
    return KString().setNum(value, radix);
}

KString KString::stripWhiteSpace() const {
    KString r(*this);
    r.Trim();
    return r;
}

KString KString::simplifyWhiteSpace() const {
    std::string out;
    bool pendingBlank = false;
    for (char c : s_) {
        if (IsSpace(c)) {
            // Blanks before the first character leave this false. A run at the end stays pending
            // and is dropped, because the blank is written just before a following character.
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out.push_back(' ');
        pendingBlank = false;
        out.push_back(c);
    }
    return KString(std::move(out));
}

// The result holds UTF-8 bytes, which the methods that step by character would still read as
// code-page characters.
KString KString::toUtf8() const {
    return KString(platform::FromUtf16(platform::ToUtf16(s_), platform::CodePage::Utf8));
}

KString KString::fromUtf8(std::string_view utf8) {
    return KString(platform::FromUtf16(platform::ToUtf16(utf8, platform::CodePage::Utf8)));
}

std::u16string KString::toUtf16() const {
    return platform::ToUtf16(s_);
}

KStringList KStringList::split(char separator, std::string_view source, bool allowEmpty) {
    KStringList list;
    size_t start = 0;
    // start may equal size(), which yields the empty part after a closing separator: "a," gives
    // "a" and "" when allowEmpty is set. An empty source then gives one empty part.
    while (start <= source.size()) {
        size_t end = source.find(separator, start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view part = source.substr(start, end - start);
        if (allowEmpty || !part.empty()) list.append(KString(part));
        start = end + 1;
    }
    return list;
}

KString KStringList::join(std::string_view separator) const {
    KString out;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += separator;
        out += items_[i];
    }
    return out;
}

KString KStringList::at(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : KString();
}

// Moves the text before the first separator into token and leaves the rest in source. After "a,"
// source is empty, so no empty last token follows, unlike split with allowEmpty. The two arguments
// must be different objects, since token is cleared first.
BOOL GetStrToken(KString& token, KString& source, char separator) {
    token.Empty();
    if (source.IsEmpty()) return FALSE;
    int at = source.Find(separator);
    if (at < 0) {
        token = source;
        source.Empty();
    } else {
        token = source.Left(at);
        source = source.Mid(at + 1);
    }
    return TRUE;
}

// Replaces just the first '%', and the argument is not scanned again: "%%" with "50%" gives
// "50%%".
void FormatString(KString& result, std::string_view format, std::string_view argument) {
    std::string out(format);
    size_t at = out.find('%');
    if (at != std::string::npos) out.replace(at, 1, argument);
    result = KString(std::move(out));
}

int wstrlen(const char16_t* text) {
    if (!text) return 0;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

// destUnits includes room for the closing zero, so at most destUnits - 1 units are copied: 3 units
// of room take "ab" from "abcdef". The count returned leaves out the zero.
int wstrwcpy(char16_t* dest, size_t destUnits, const char16_t* source) {
    if (!dest || destUnits == 0) return 0;
    size_t n = 0;
    if (source)
        while (n + 1 < destUnits && source[n]) {
            dest[n] = source[n];
            ++n;
        }
    dest[n] = 0;
    return static_cast<int>(n);
}

// A negative count takes the whole text. The length is measured first in either case, so text must
// end in a zero even when count is given.
void strwcpy(KString& out, const char16_t* text, int count) {
    if (!text) {
        out.Empty();
        return;
    }
    int len = wstrlen(text);
    if (count >= 0 && count < len) len = count;
    out = KString(std::u16string_view(text, static_cast<size_t>(len)));
}

}  // namespace base
