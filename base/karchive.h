#pragma once
// A binary archive over a KFile or KMemoryFile, either loading or storing. Numbers are little-endian.
// Every read returns the bytes it consumed: a typed read at the end of the data consumes what is left,
// sets its value to 0 and returns less than the value's width, so loops over damaged data always end.
// Reads fail on a storing archive and writes on a loading one.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/kfile.h"
#include "base/kstring.h"

namespace base {

class KArchive {
  public:
    // Mode bits: bit 0 set loads, clear stores; bit 1 (no flush on delete) changes nothing here.
    enum : int { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The buffer size is accepted for the callers' sake; the files buffer for themselves.
    KArchive(KFile* file, int mode, int bufferSize = 4096);
    KArchive(KFile& file, int mode, int bufferSize = 4096) : KArchive(&file, mode, bufferSize) {}
    KArchive(const KArchive&) = delete;
    KArchive& operator=(const KArchive&) = delete;

    bool IsStoring() const { return !loading_; }
    bool IsLoading() const { return loading_; }
    KFile* GetFile() const { return file_; }
    void Flush() {}
    void Close() { file_ = nullptr; }

    // Positions. Seek: origin 0 from the start, 1 from the current position, 2 from the end; returns
    // the new position, or -1 (position unchanged) for a bad origin or a target before the start.
    int Seek(int offset, int origin);
    int SeekRel(int delta) { return Seek(delta, 1); }
    int GetPosition() const;
    int GetLength() const;

    // Raw bytes.
    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);

    // Typed reads.
    int ReadByte(uint8_t& v);
    int ReadChar(int8_t& v);
    int ReadWord(uint16_t& v);
    int ReadShort(int16_t& v);
    int ReadDWORD(uint32_t& v);
    int ReadLong(int32_t& v);
    int ReadInt(int32_t& v);
    // Reads n UTF-16 units into dest (room for n); units past the end of the data are set to 0.
    // Returns the bytes consumed.
    int ReadWString(char16_t* dest, int n);
    int ReadWString(std::u16string& out, int n);

    // Typed writes; each returns the bytes written.
    int WriteByte(uint8_t v);
    int WriteWord(uint16_t v);
    int WriteShort(int16_t v);
    int WriteDWORD(uint32_t v);
    int WriteLong(int32_t v);
    int WriteInt(int32_t v) { return WriteLong(v); }

    // One text line without its end ("\n" or "\r\n"); false at the end of the data.
    bool ReadString(KString& line);
    // Text as bytes: zero-terminated with length -1, else exactly `length` bytes; no terminator and no
    // length are written.
    int WriteString(const char* text, int length = -1);
    int WriteString(std::string_view text);
    int WriteString(const KString& text) { return WriteString(std::string_view(text)); }
    // UTF-16 units, little-endian: zero-terminated with count -1, else exactly `count` units.
    int WriteWString(const char16_t* text, int count = -1);
    int WriteWString(std::u16string_view text);

    // The text output operator writes the text's bytes as they stand.
    KArchive& operator<<(std::string_view text) {
        WriteString(text);
        return *this;
    }
    KArchive& operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }
    KArchive& operator<<(const KString& text) { return *this << std::string_view(text); }

  private:
    template <typename T>
    int ReadLE(T& v);
    template <typename T>
    int WriteLE(T v);

    KFile* file_ = nullptr;
    bool loading_ = true;
};

}  // namespace base
