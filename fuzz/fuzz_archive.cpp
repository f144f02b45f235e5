// Runs the archive's typed reads, seeks, line reading and wide-string reads over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/karchive.h"

using base::KArchive;
using base::KMemoryFile;
using base::KString;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KMemoryFile file(std::span<const uint8_t>(data, size));
    KArchive ar(&file, KArchive::load);

    // Typed reads steered by the data itself: each byte picks the next operation.
    int steps = 0;
    uint8_t op = 0;
    // The cap of 1023 operations is needed because seeks can go backwards: byte 7 followed by 0xFE
    // steps back two bytes onto itself and would repeat for ever.
    while (ar.ReadByte(op) == 1 && ++steps < 1024) {
        uint8_t b;
        int8_t c;
        uint16_t w;
        int16_t s;
        uint32_t d;
        int32_t l;
        switch (op % 10) {
            case 0:
                ar.ReadWord(w);
                break;
            case 1:
                ar.ReadShort(s);
                break;
            case 2:
                ar.ReadDWORD(d);
                break;
            case 3:
                ar.ReadLong(l);
                break;
            case 4:
                ar.ReadInt(l);
                break;
            case 5:
                ar.ReadChar(c);
                break;
            case 6:
                // The seek runs only when both bytes of the offset were read. The origin stays
                // within 0 to 2: op 16 picks this case and gives origin 1.
                if (ar.ReadShort(s) == 2) ar.Seek(s, (op >> 4) % 3);
                break;
            case 7:
                if (ar.ReadByte(b) == 1) ar.SeekRel(static_cast<int8_t>(b));
                break;
            case 8: {
                std::u16string text;
                // The length comes from one byte, so a string asks for at most 255 units.
                if (ar.ReadByte(b) == 1) ar.ReadWString(text, b);
                break;
            }
            default: {
                KString line;
                ar.ReadString(line);
                break;
            }
        }
    }

    // The steered reads can stop anywhere, so each of the two passes below starts again from the
    // beginning.
    ar.Seek(0, 0);
    KString line;
    while (ar.ReadString(line)) {
    }
    ar.Seek(0, 0);
    char16_t units[64];
    while (ar.ReadWString(units, 64) > 0) {
    }
    return 0;
}
