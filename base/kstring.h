#pragma once
// The byte string of the system: text in the ANSI code page (CP949), stored with its length, so it may
// hold zero bytes. It stands where the system expects a CString as well. Character-wise operations
// (case changes, searches for one character) step over two-byte characters so that a trail byte is
// never taken for a letter.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "types/wintypes.h"

namespace base {

class KString {
  public:
    KString() = default;
    KString(const char* text);  // NOLINT: implicit like the string it replaces; null gives empty
    KString(const char* bytes, int length);
    explicit KString(std::string_view bytes) : s_(bytes) {}
    explicit KString(std::string bytes) : s_(std::move(bytes)) {}
    explicit KString(char ch, int repeat = 1);
    // UTF-16 text converted to the ANSI code page (unmappable characters become '?').
    explicit KString(std::u16string_view text);
    explicit KString(const char16_t* text);

    KString& operator=(const char* text);
    KString& operator=(std::string_view bytes);

    // Size and access.
    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    const char* data() const { return s_.c_str(); }
    const char* c_str() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }
    operator std::string_view() const noexcept { return s_; }  // NOLINT: read-only view
    // The byte at an index; 0 outside the string.
    char GetAt(int i) const;
    void SetAt(int i, char ch);
    char operator[](int i) const { return GetAt(i); }

    // A writable buffer of at least `minLength` bytes (plus a terminator); ReleaseBuffer sets the length
    // to the first zero (-1) or to the given count, never beyond the buffer.
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Slices; arguments are clipped to the string.
    KString Left(int count) const;
    KString Mid(int start) const;
    KString Mid(int start, int count) const;
    KString Right(int count) const;

    // Searches give a byte index or -1. One-character searches match whole characters only.
    int Find(char ch, int start = 0) const;
    int Find(std::string_view sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(std::string_view set) const;

    // Comparison: Compare is byte-wise; CompareNoCase folds ASCII letters only.
    int Compare(std::string_view other) const;
    int CompareNoCase(std::string_view other) const;

    // Editing in place.
    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();
    void Trim();
    int Replace(char oldCh, char newCh);
    int Replace(std::string_view oldText, std::string_view newText);
    int Remove(char ch);
    int Insert(int index, std::string_view text);
    int Delete(int index, int count = 1);
    // printf-style formatting of the whole string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Numbers. toInt reads an optional sign and the leading decimal digits (other radixes 2..36 alike);
    // 0 when there are none. `ok` is set only when the whole string is such a number and fits 32 bits.
    int toInt(bool* ok = nullptr, int radix = 10) const;
    KString& setNum(int value, int radix = 10);
    static KString number(int value, int radix = 10);

    // Copies without outer white space / also with every inner run of it made one blank.
    KString stripWhiteSpace() const;
    KString simplifyWhiteSpace() const;

    // Between the ANSI code page and UTF-8: this string's ANSI text as UTF-8, and UTF-8 text as ANSI.
    KString toUtf8() const;
    static KString fromUtf8(std::string_view utf8);
    // The text as UTF-16.
    std::u16string toUtf16() const;

    KString& operator+=(std::string_view text) {
        s_.append(text);
        return *this;
    }
    KString& operator+=(const char* text) { return *this += std::string_view(text ? text : ""); }
    KString& operator+=(const KString& text) { return *this += std::string_view(text.s_); }
    KString& operator+=(char ch) {
        s_.push_back(ch);
        return *this;
    }

    friend KString operator+(const KString& a, std::string_view b) {
        KString r(a);
        r += b;
        return r;
    }
    friend KString operator+(const KString& a, const KString& b) { return a + std::string_view(b.s_); }
    friend KString operator+(const KString& a, const char* b) { return a + std::string_view(b ? b : ""); }
    friend KString operator+(const char* a, const KString& b) { return KString(a) + b; }
    friend KString operator+(const KString& a, char b) {
        KString r(a);
        r += b;
        return r;
    }

    friend bool operator==(const KString& a, const KString& b) { return a.s_ == b.s_; }
    friend bool operator==(const KString& a, const char* b) { return a.s_ == std::string_view(b ? b : ""); }
    friend bool operator==(const KString& a, std::string_view b) { return a.s_ == b; }
    friend std::strong_ordering operator<=>(const KString& a, const KString& b) { return a.s_ <=> b.s_; }

  private:
    std::string s_;
};

using CString = KString;

// A list of strings.
class KStringList {
  public:
    KStringList() = default;
    // The parts of `source` between the separators; empty parts only when `allowEmpty`.
    static KStringList split(char separator, std::string_view source, bool allowEmpty = false);
    KString join(std::string_view separator) const;

    int count() const { return static_cast<int>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    // A copy of the entry; empty outside the list.
    KString at(int index) const;
    void append(const KString& s) { items_.push_back(s); }
    KStringList& operator+=(const KString& s) {
        append(s);
        return *this;
    }
    void clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<KString> items_;
};

// Moves the text before the first separator out of `source` into `token` (all of it when there is no
// separator) and drops the separator. False, with an empty token, once the source is empty.
BOOL GetStrToken(KString& token, KString& source, char separator);

// `result` becomes `format` with its first "%" replaced by `argument`.
void FormatString(KString& result, std::string_view format, std::string_view argument);

// UTF-16 units before the zero (0 for null).
int wstrlen(const char16_t* text);
// Copies a zero-terminated UTF-16 text into `dest` with its zero, cut to fit; returns the units copied
// (without the zero). An empty destination gets nothing.
int wstrwcpy(char16_t* dest, size_t destUnits, const char16_t* source);
template <size_t N>
int wstrwcpy(char16_t (&dest)[N], const char16_t* source) {
    return wstrwcpy(dest, N, source);
}
// `out` becomes the ANSI form of the text, or of its first `count` units (all up to the zero when < 0).
void strwcpy(KString& out, const char16_t* text, int count = -1);

}  // namespace base
