#pragma once
// KWString: the program's own UTF-16 string. A counted string of 16-bit units in a buffer of its own
// (never shared). The buffer holds capacity + 2 units, capacity is 0 or a multiple of 10 and grows in
// steps of 10; a buffer is zeroed whenever it is made, so the two spare units are always zero. The
// length is the only authority on where the text ends. Units compare as unsigned numbers; surrogate
// pairs get no special treatment.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/kstring.h"
#include "base/oblist.h"

namespace docmodel {

class KWString : public base::CObject {
  public:
    KWString() = default;
    explicit KWString(const base::KString& ansi);
    KWString(char16_t ch, int count);
    explicit KWString(const char* ansi);
    KWString(const char* ansi, int byteCount);
    explicit KWString(const char16_t* text);
    KWString(const char16_t* text, int count);
    explicit KWString(std::u16string_view text);
    KWString(const KWString& other) : base::CObject() { *this = other; }
    KWString(KWString&& other) noexcept;
    KWString& operator=(const KWString& other);
    KWString& operator=(KWString&& other) noexcept;
    ~KWString() override = default;

    // Buffer management.
    // Makes room for n units without keeping the text (the length is not changed); zeroes the buffer.
    int AllocBuffer(int n);
    // Makes room for n more units, keeping the text.
    int GrowBy(int n);
    // AllocBuffer(n) and length n: the zeroed buffer for the caller to fill (null when n is 0 and
    // there was no buffer).
    char16_t* GetBufferSetLength(int n);
    // Frees the buffer.
    void Empty();

    const char16_t* GetBuffer() const { return buf_.empty() ? nullptr : buf_.data(); }
    int GetLength() const { return length_; }
    int GetCapacity() const { return capacity_; }
    std::u16string_view View() const { return {GetBuffer(), static_cast<size_t>(length_)}; }

    // Assignment.
    void AssignChar(char16_t ch);
    void AssignAnsi(const char* ansi);
    void AssignAnsiN(const char* bytes, int n);
    void AssignKString(const base::KString& ansi);
    void AssignUtf8N(const char* bytes, int n);
    void AssignUtf8KString(const base::KString& utf8);
    void AssignWide(const char16_t* text);

    // Appending.
    int AppendChar(char16_t ch);
    void Append(const KWString& other);
    void AppendAnsi(const char* ansi);
    KWString operator+(const KWString& other) const;

    // Access and search; indexes are 0-based, -1 means not found.
    char16_t GetAt(int i) const;
    bool IsEmpty() const { return length_ <= 0; }
    int Find(char16_t ch, int start = 0) const;
    int Find(const KWString& sub, int start = 0) const;
    int FindAnsi(const char* ansi, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int ReverseFind(const KWString& sub) const;
    // n < 0: sub is zero-terminated.
    int ReverseFind(const char16_t* sub, int n) const;

    // Ordinal three-way comparison: -1, 0 or 1.
    int Compare(const KWString& other) const;
    int CompareAnsi(const char* ansi) const;
    bool operator==(const KWString& other) const { return Compare(other) == 0; }

    // Slices. Left and Right are always exactly n units long, padded with zero units.
    KWString Mid(int start, int count) const;
    KWString Left(int n) const;
    KWString Right(int n) const;

    // Editing in place.
    void ReplaceRange(int pos, int count, const KWString& text);
    // Number of replacements, or -1 when there was none.
    int Replace(const KWString& oldText, const KWString& newText);
    int ReplaceChar(char16_t oldCh, char16_t newCh);
    // CR LF and lone CR become LF; returns the new length.
    int NormalizeLineBreaks();
    // Cuts trailing CR and LF units unless the text is made only of them; returns the length.
    int TrimTrailingLineBreaks();
    // Removes blanks (U+0020, U+0009) at both ends.
    void Trim();
    // A copy with A-Z lowered; every other unit unchanged.
    KWString ToLower() const;

    // Numbers. ParseInt reads digits 0-9, a-f, A-F below the radix from index 0, wrapping on overflow;
    // no sign, no blanks; `ok` (when given) is always set to 1.
    int ParseInt(int* ok = nullptr, int radix = 10) const;
    // The text becomes the value in the radix (2..16), lower-case digits.
    void FormatInt(int value, int radix = 10);

    // Conversions out. Unmappable characters become '?'.
    int GetAnsi(base::KString& out) const;
    base::KString ToAnsi() const;
    base::KString ToUtf8() const;
    // Writes at most `size` UTF-8 bytes (whole characters only) and returns the count; size 0 returns
    // the count needed.
    int ToUtf8Buffer(char* bytes, int size) const;
    // Each unit below 256 as one byte, every other unit as two bytes, high byte first.
    base::KString ToRawDbcs() const;

  private:
    void SetText(std::u16string_view text);
    void AssignUnits(std::u16string_view text);
    char16_t* Data() { return buf_.data(); }
    void Terminate() {
        if (!buf_.empty()) buf_[static_cast<size_t>(length_)] = 0;
    }

    std::vector<char16_t> buf_;  // empty, or capacity_ + 2 units
    int length_ = 0;
    int capacity_ = 0;
};

// Clears head; 0 when text is empty. Otherwise head takes the text before the first ch (all of it when
// there is none) and text keeps what follows; 1.
int SplitAtChar(KWString& head, KWString& text, char16_t ch);

}  // namespace docmodel
