/*
 * Turns the byte operations of a KFile into little-endian numbers, UTF-16 units and text lines.
 * Typed calls go through ReadLE and WriteLE to Read and Write, which check the direction set at
 * construction. The position lives in the file, so moving the file directly moves the archive too.
 * With a null file, or after Close, nothing is transferred and Seek gives -1.
 */
#include "base/karchive.h"

#include <climits>
#include <type_traits>

namespace base {

// The file is borrowed: nothing here closes or deletes it, so it must outlive the archive's use of
// it.
KArchive::KArchive(KFile* file, int mode, int /*bufferSize*/) : file_(file), loading_((mode & load) != 0) {}

int KArchive::Seek(int offset, int origin) {
    if (!file_ || origin < 0 || origin > 2) return -1;
    int64_t pos = file_->Seek(offset, static_cast<UINT>(origin));
    return pos < 0 || pos > INT_MAX ? -1 : static_cast<int>(pos);
}

int KArchive::GetPosition() const {
    if (!file_) return 0;
    int64_t pos = file_->GetPosition();
    return pos < 0 || pos > INT_MAX ? 0 : static_cast<int>(pos);
}

int KArchive::GetLength() const {
    if (!file_) return 0;
    int64_t len = file_->GetLength();
    return len > INT_MAX ? INT_MAX : static_cast<int>(len);
}

int KArchive::Read(void* buffer, int count) {
    // The count must be positive before the cast, since -1 would become 4294967295 as a UINT.
    if (!file_ || !loading_ || !buffer || count <= 0) return 0;
    return static_cast<int>(file_->Read(buffer, static_cast<UINT>(count)));
}

int KArchive::Write(const void* buffer, int count) {
    if (!file_ || loading_ || !buffer || count <= 0) return 0;
    return static_cast<int>(file_->Write(buffer, static_cast<UINT>(count)));
}

template <typename T>
int KArchive::ReadLE(T& v) {
    uint8_t bytes[sizeof(T)] = {};
    int got = Read(bytes, sizeof(T));
    using U = std::make_unsigned_t<T>;
    U u = 0;
    // Bytes 34 12 give 0x1234. A partial value is dropped: with 3 bytes left, a 32-bit read gives
    // 0, returns 3 and leaves the file at its end.
    if (got == static_cast<int>(sizeof(T)))
        for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (static_cast<U>(bytes[i]) << (8 * i)));
    v = static_cast<T>(u);
    return got;
}

template <typename T>
int KArchive::WriteLE(T v) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<U>(v);
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
    return Write(bytes, sizeof(T));
}

int KArchive::ReadByte(uint8_t& v) {
    return ReadLE(v);
}
int KArchive::ReadChar(int8_t& v) {
    return ReadLE(v);
}
int KArchive::ReadWord(uint16_t& v) {
    return ReadLE(v);
}
int KArchive::ReadShort(int16_t& v) {
    return ReadLE(v);
}
int KArchive::ReadDWORD(uint32_t& v) {
    return ReadLE(v);
}
int KArchive::ReadLong(int32_t& v) {
    return ReadLE(v);
}
int KArchive::ReadInt(int32_t& v) {
    return ReadLE(v);
}

int KArchive::ReadWString(char16_t* dest, int n) {
    if (!dest || n <= 0) return 0;
    int consumed = 0;
    // Runs on past the end of the data so that every unit gets set: 5 bytes read with n = 4 fill
    // two units, zero the other two and return 5. No terminator is added.
    for (int i = 0; i < n; ++i) {
        uint16_t unit = 0;
        int got = ReadWord(unit);
        consumed += got;
        dest[i] = got == 2 ? static_cast<char16_t>(unit) : u'\0';
    }
    return consumed;
}

int KArchive::ReadWString(std::u16string& out, int n) {
    out.assign(n > 0 ? static_cast<size_t>(n) : 0, u'\0');
    return ReadWString(out.data(), n);
}

int KArchive::WriteByte(uint8_t v) {
    return WriteLE(v);
}
int KArchive::WriteWord(uint16_t v) {
    return WriteLE(v);
}
int KArchive::WriteShort(int16_t v) {
    return WriteLE(v);
}
int KArchive::WriteDWORD(uint32_t v) {
    return WriteLE(v);
}
int KArchive::WriteLong(int32_t v) {
    return WriteLE(v);
}

bool KArchive::ReadString(KString& line) {
    line.Empty();
    if (!file_ || !loading_) return false;
    std::string text;
    bool any = false;
    char buf[256];
    for (;;) {
        // Read a block, keep up to the line end, and step back over what follows it.
        int got = Read(buf, sizeof buf);
        if (got <= 0) break;
        // Makes a last line without a line end still count; the next call reads nothing and
        // returns false.
        any = true;
        int i = 0;
        while (i < got && buf[i] != '\n') ++i;
        text.append(buf, static_cast<size_t>(i));
        if (i < got) {
            // With 10 bytes read and the line end at index 3, the step is 4 - 10 = -6, to just
            // after the line end.
            file_->Seek(i + 1 - got, KFile::current);
            // Tested on the collected text because \r and \n can fall into different blocks.
            if (!text.empty() && text.back() == '\r') text.pop_back();
            line = KString(std::move(text));
            return true;
        }
    }
    line = KString(std::move(text));
    return any;
}

int KArchive::WriteString(const char* text, int length) {
    if (!text) return 0;
    if (length < 0) return WriteString(std::string_view(text));
    return Write(text, length);
}

int KArchive::WriteString(std::string_view text) {
    if (text.size() > INT_MAX) return 0;
    return Write(text.data(), static_cast<int>(text.size()));
}

int KArchive::WriteWString(const char16_t* text, int count) {
    if (!text) return 0;
    if (count < 0) return WriteWString(std::u16string_view(text));
    return WriteWString(std::u16string_view(text, static_cast<size_t>(count)));
}

int KArchive::WriteWString(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    // Low byte first whatever the machine's own order. The result counts bytes, so two units
    // written return 4.
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return WriteString(bytes);
}

}  // namespace base
