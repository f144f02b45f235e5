/*
 * Implements a UTF-16 string over a vector, with its length and capacity kept apart. Assignments
 * convert to UTF-16 where needed and go through GetBufferSetLength, which wipes the old text;
 * appends go through GrowBy, which keeps it. An allocated buffer has two units more than the
 * capacity, so a zero can follow even a full text. Searches return -1 for no hit, and conversions
 * to bytes work on a view of the text.
 */
#include "docmodel/kwstring.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/codepage.h"

namespace docmodel {

using base::CObject;
using base::KString;

namespace {

// Rounds up to a multiple of ten: 10 stays 10 and 11 becomes 20.
int RoundUp10(int n) {
    return (n + 9) / 10 * 10;
}

std::u16string FromAnsi(std::string_view bytes) {
    return platform::ToUtf16(bytes, platform::CodePage::Ansi);
}

std::u16string FromUtf8(std::string_view bytes) {
    return platform::ToUtf16(bytes, platform::CodePage::Utf8);
}

// A null pointer or a count of zero or less gives an empty view, so callers need no checks of
// their own.
std::string_view Bytes(const char* p, int n) {
    return p && n > 0 ? std::string_view(p, static_cast<size_t>(n)) : std::string_view();
}

std::string_view Zt(const char* p) {
    return p ? std::string_view(p) : std::string_view();
}

std::u16string_view Zt(const char16_t* p) {
    return p ? std::u16string_view(p) : std::u16string_view();
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

KWString::KWString(const KString& ansi) {
    SetText(FromAnsi(ansi));
}

KWString::KWString(char16_t ch, int count) {
    if (count <= 0) return;
    GetBufferSetLength(count);
    std::fill_n(Data(), count, ch);
}

KWString::KWString(const char* ansi) {
    SetText(FromAnsi(Zt(ansi)));
}

KWString::KWString(const char* ansi, int byteCount) {
    SetText(FromAnsi(Bytes(ansi, byteCount)));
}

KWString::KWString(const char16_t* text) {
    SetText(Zt(text));
}

KWString::KWString(const char16_t* text, int count)
    : KWString(text && count > 0 ? std::u16string_view(text, static_cast<size_t>(count))
                                 : std::u16string_view()) {}

KWString::KWString(std::u16string_view text) {
    SetText(text);
}

KWString::KWString(KWString&& other) noexcept
    : CObject(), buf_(std::move(other.buf_)), length_(other.length_), capacity_(other.capacity_) {
    other.buf_.clear();
    // The capacity must be cleared with the buffer, or a later AllocBuffer would take the missing
    // storage for usable space.
    other.length_ = other.capacity_ = 0;
}

KWString& KWString::operator=(KWString&& other) noexcept {
    if (this != &other) {
        buf_ = std::move(other.buf_);
        length_ = other.length_;
        capacity_ = other.capacity_;
        other.buf_.clear();
        other.length_ = other.capacity_ = 0;
    }
    return *this;
}

KWString& KWString::operator=(const KWString& other) {
    // Without this check, a self-assignment would zero its own text before copying it.
    if (this == &other) return *this;
    if (other.IsEmpty()) {
        Empty();
        return *this;
    }
    GetBufferSetLength(other.length_);
    std::copy_n(other.buf_.data(), other.length_, Data());
    return *this;
}

// Builds text: a buffer for exactly the text, a zero after it; nothing for empty text.
void KWString::SetText(std::u16string_view text) {
    if (!text.empty()) AssignUnits(text);
}

// A buffer made (or zeroed) for exactly the text, the text copied in; the source must not be our buffer.
void KWString::AssignUnits(std::u16string_view text) {
    GetBufferSetLength(static_cast<int>(text.size()));
    std::copy(text.begin(), text.end(), Data());
}

int KWString::AllocBuffer(int n) {
    if (capacity_ < n) {
        capacity_ = RoundUp10(n);
        buf_.assign(static_cast<size_t>(capacity_) + 2, 0);
        // The text is dropped with the old buffer; the caller sets the length.
    } else {
        // Reusing the buffer zeroes all of it, so no old text remains behind a shorter new one.
        std::fill(buf_.begin(), buf_.end(), 0);
    }
    return 1;
}

// Makes room for n more units and keeps the text. With length 8 and capacity 10, adding 5 needs 13
// and raises the capacity to 20; length_ is left to the caller.
int KWString::GrowBy(int n) {
    if (capacity_ >= length_ + n) return 1;
    capacity_ = RoundUp10(length_ + n);
    std::vector<char16_t> grown(static_cast<size_t>(capacity_) + 2, 0);
    if (!buf_.empty()) std::copy_n(buf_.begin(), length_, grown.begin());
    buf_ = std::move(grown);
    return 1;
}

// Discards the old text and returns a zeroed buffer of n units to fill in. The result is null when
// n is 0 or less and no buffer was ever allocated.
char16_t* KWString::GetBufferSetLength(int n) {
    if (n < 0) n = 0;
    AllocBuffer(n);
    length_ = n;
    return buf_.empty() ? nullptr : buf_.data();
}

// Releases the storage too, unlike assigning an empty text, which keeps the buffer for reuse.
void KWString::Empty() {
    buf_.clear();
    buf_.shrink_to_fit();
    length_ = capacity_ = 0;
}

void KWString::AssignChar(char16_t ch) {
    GetBufferSetLength(1);
    buf_[0] = ch;
}

void KWString::AssignAnsi(const char* ansi) {
    std::string_view text = Zt(ansi);
    if (text.empty()) {
        length_ = 0;
        Terminate();
        return;
    }
    AssignUnits(FromAnsi(text));
}

void KWString::AssignAnsiN(const char* bytes, int n) {
    AssignUnits(FromAnsi(Bytes(bytes, n)));
}

void KWString::AssignKString(const KString& ansi) {
    AssignAnsiN(ansi.data(), ansi.GetLength());
}

void KWString::AssignUtf8N(const char* bytes, int n) {
    AssignUnits(FromUtf8(Bytes(bytes, n)));
}

void KWString::AssignUtf8KString(const KString& utf8) {
    AssignUtf8N(utf8.data(), utf8.GetLength());
}

void KWString::AssignWide(const char16_t* text) {
    std::u16string_view t = Zt(text);
    if (t.empty()) {
        length_ = 0;
        Terminate();
        return;
    }
    // The source may be this string's own buffer.
    AssignUnits(std::u16string(t));
}

int KWString::AppendChar(char16_t ch) {
    GrowBy(1);
    buf_[static_cast<size_t>(length_++)] = ch;
    Terminate();
    return length_;
}

void KWString::Append(const KWString& other) {
    if (other.IsEmpty()) return;
    int n = other.length_;
    GrowBy(n);
    // After GrowBy, a self-append reads its text from the new buffer.
    std::copy_n(other.buf_.data(), n, Data() + length_);
    length_ += n;
    Terminate();
}

void KWString::AppendAnsi(const char* ansi) {
    Append(KWString(ansi));
}

KWString KWString::operator+(const KWString& other) const {
    KWString r(*this);
    r.Append(other);
    return r;
}

char16_t KWString::GetAt(int i) const {
    return i >= 0 && i < length_ ? buf_[static_cast<size_t>(i)] : 0;
}

int KWString::Find(char16_t ch, int start) const {
    for (int i = std::max(start, 0); i < length_; ++i)
        if (buf_[static_cast<size_t>(i)] == ch) return i;
    return -1;
}

int KWString::Find(const KWString& sub, int start) const {
    if (sub.IsEmpty()) return -1;
    for (int pos = Find(sub.buf_[0], start); pos >= 0; pos = Find(sub.buf_[0], pos + 1)) {
        // Later hits lie further right, so once the rest is too short for sub, no match can
        // follow.
        if (pos + sub.length_ > length_) return -1;
        if (std::equal(sub.buf_.begin(), sub.buf_.begin() + sub.length_, buf_.begin() + pos)) return pos;
    }
    return -1;
}

int KWString::FindAnsi(const char* ansi, int start) const {
    return Find(KWString(ansi), start);
}

int KWString::ReverseFind(char16_t ch) const {
    for (int i = length_ - 1; i >= 0; --i)
        if (buf_[static_cast<size_t>(i)] == ch) return i;
    return -1;
}

int KWString::ReverseFind(const KWString& sub) const {
    return ReverseFind(sub.GetBuffer(), sub.length_);
}

int KWString::ReverseFind(const char16_t* sub, int n) const {
    if (!sub) return -1;
    // A negative count means that sub is zero-terminated and is measured here.
    if (n < 0) n = static_cast<int>(std::u16string_view(sub).size());
    if (n == 0 || n > length_) return -1;
    for (int pos = length_ - n; pos >= 0; --pos)
        if (std::equal(sub, sub + n, buf_.begin() + pos)) return pos;
    return -1;
}

// Orders by raw unit value, without case folding or locale, so "B" comes before "a". When one text
// is a prefix of the other, the longer one is greater.
int KWString::Compare(const KWString& other) const {
    for (int i = 0; i < length_; ++i) {
        char16_t a = buf_[static_cast<size_t>(i)];
        char16_t b = other.GetAt(i);
        if (a != b) return a < b ? -1 : 1;
    }
    if (length_ == other.length_) return 0;
    return length_ > other.length_ ? 1 : -1;
}

int KWString::CompareAnsi(const char* ansi) const {
    return Compare(KWString(ansi));
}

KWString KWString::Mid(int start, int count) const {
    if (start >= length_) return KWString();
    start = std::max(start, 0);
    // A negative start becomes 0 without shortening count. For "hello", Mid(3, 10) cuts the count
    // to 5 and then to 2, giving "lo".
    count = std::min(count, length_);
    count = std::min(count, length_ - start);
    if (count <= 0) return KWString();
    return KWString(buf_.data() + start, count);
}

KWString KWString::Left(int n) const {
    KWString r;
    if (n <= 0) return r;
    // The result has exactly n units even if the text is shorter: Left(5) of "ab" is "ab" followed
    // by three zero units. Right pads in the same way, also at the end.
    r.GetBufferSetLength(n);
    if (length_ > 0) std::copy_n(buf_.data(), std::min(n, length_), r.Data());
    return r;
}

KWString KWString::Right(int n) const {
    KWString r;
    if (n <= 0) return r;
    r.GetBufferSetLength(n);
    int take = std::min(n, length_);
    if (take > 0) std::copy_n(buf_.data() + (length_ - take), take, r.Data());
    return r;
}

// Builds the result apart from this string, so text may be this very string. Replacing 2 units at
// 2 in "abcdef" with "X" joins "ab", "X" and "ef".
void KWString::ReplaceRange(int pos, int count, const KWString& text) {
    KWString result;
    if (pos > 0) result = Left(pos);
    result.Append(text);
    if (pos + count < length_) result.Append(Right(length_ - pos - count));
    *this = result;
}

int KWString::Replace(const KWString& oldText, const KWString& newText) {
    int replaced = 0;
    // The search resumes behind the inserted text, so a replacement that contains oldText is not
    // matched again: "a" to "aa" turns "aba" into "aabaa" with 2 replacements.
    for (int hit = Find(oldText, 0); hit >= 0; hit = Find(oldText, hit + newText.length_)) {
        ReplaceRange(hit, oldText.length_, newText);
        ++replaced;
    }
    return replaced ? replaced : -1;
}

int KWString::ReplaceChar(char16_t oldCh, char16_t newCh) {
    int replaced = 0;
    for (int i = 0; i < length_; ++i) {
        if (buf_[static_cast<size_t>(i)] == oldCh) {
            buf_[static_cast<size_t>(i)] = newCh;
            ++replaced;
        }
    }
    return replaced ? replaced : -1;
}

// Turns CR LF and lone CR into LF in place: the 6 units of "a\r\nb\rc" become the 5 of "a\nb\nc".
// Writing never overtakes reading, so no unread unit is overwritten.
int KWString::NormalizeLineBreaks() {
    int out = 0;
    for (int i = 0; i < length_; ++i) {
        char16_t c = buf_[static_cast<size_t>(i)];
        if (c == u'\r') {
            if (i + 1 < length_ && buf_[static_cast<size_t>(i) + 1] == u'\n') ++i;
            c = u'\n';
        }
        buf_[static_cast<size_t>(out++)] = c;
    }
    length_ = out;
    return length_;
}

int KWString::TrimTrailingLineBreaks() {
    int n = length_;
    while (n > 0 && (buf_[static_cast<size_t>(n) - 1] == u'\r' || buf_[static_cast<size_t>(n) - 1] == u'\n'))
        --n;
    // A text made only of line breaks keeps its full length.
    if (n > 0) length_ = n;
    return length_;
}

void KWString::Trim() {
    if (IsEmpty()) return;
    int first = 0;
    while (first < length_ && IsBlank(buf_[static_cast<size_t>(first)])) ++first;
    if (first == length_) {
        GetBufferSetLength(0);
        return;
    }
    if (first > 0) {
        // The ranges may overlap; a forward copy is right here because the target lies before the
        // source.
        std::copy(buf_.begin() + first, buf_.begin() + length_, buf_.begin());
        length_ -= first;
        Terminate();
    }
    while (length_ > 0 && IsBlank(buf_[static_cast<size_t>(length_) - 1]))
        buf_[static_cast<size_t>(--length_)] = 0;
}

KWString KWString::ToLower() const {
    KWString r(*this);
    for (int i = 0; i < r.length_; ++i) {
        char16_t& c = r.buf_[static_cast<size_t>(i)];
        // Only the letters A to Z change; accented and other letters stay as they are.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return r;
}

// Reads digits up to the first character that is not one in this radix, so "12x" gives 12. Signs
// and leading blanks are not accepted: "-5" gives 0.
int KWString::ParseInt(int* ok, int radix) const {
    if (ok) *ok = 1;
    uint32_t value = 0;
    for (int i = 0; i < length_; ++i) {
        char16_t c = buf_[static_cast<size_t>(i)];
        int d = c >= u'0' && c <= u'9'   ? c - u'0'
                : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                         : 99;
        if (d >= radix) break;
        // Unsigned arithmetic makes overflow wrap, so "FFFFFFFF" in radix 16 comes out as -1.
        value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
    }
    return static_cast<int>(value);
}

void KWString::FormatInt(int value, int radix) {
    if (radix < 2 || radix > 16) radix = 10;
    bool negative = value < 0;
    // Negating as unsigned also works for the smallest int, whose positive value does not fit in
    // an int.
    uint32_t v = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::u16string digits;
    // Digits come out lowest first and are reversed below: -255 in radix 16 collects "ff-" and
    // ends as "-ff". The body runs at least once, so 0 gives "0".
    do {
        uint32_t d = v % static_cast<uint32_t>(radix);
        digits.push_back(static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10));
        v /= static_cast<uint32_t>(radix);
    } while (v);
    if (negative) digits.push_back(u'-');
    std::reverse(digits.begin(), digits.end());
    AssignUnits(digits);
}

int KWString::GetAnsi(KString& out) const {
    out = ToAnsi();
    return out.GetLength();
}

KString KWString::ToAnsi() const {
    return KString(platform::FromUtf16(View()));
}

KString KWString::ToUtf8() const {
    return KString(platform::FromUtf16(View(), platform::CodePage::Utf8));
}

// Without a usable buffer, returns the size needed; otherwise the bytes copied. No terminating
// zero is written.
int KWString::ToUtf8Buffer(char* bytes, int size) const {
    std::string utf8 = platform::FromUtf16(View(), platform::CodePage::Utf8);
    if (size <= 0 || !bytes) return static_cast<int>(utf8.size());
    size_t n = std::min(utf8.size(), static_cast<size_t>(size));
    // Never cut a character: step back over continuation bytes of a split sequence.
    if (n < utf8.size())
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    std::memcpy(bytes, utf8.data(), n);
    return static_cast<int>(n);
}

// Splits units into bytes without a code page: 0x8140 gives 0x81 and 0x40, while a unit below 256
// gives one byte.
KString KWString::ToRawDbcs() const {
    std::string out;
    for (char16_t c : View()) {
        if (c >= 256) out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return KString(std::move(out));
}

// Moves the part before the first ch into head and leaves the rest in text, without the separator:
// "a,b" gives "a" and "b". Returns 0 once text is empty, so it can drive a loop; "a," yields just
// one piece. The two arguments must be different strings, because head is emptied first.
int SplitAtChar(KWString& head, KWString& text, char16_t ch) {
    head.Empty();
    if (text.IsEmpty()) return 0;
    int at = text.Find(ch, 0);
    if (at < 0) {
        head = text;
        text.Empty();
    } else {
        head = text.Mid(0, at);
        text = text.Mid(at + 1, text.GetLength());
    }
    return 1;
}

}  // namespace docmodel
