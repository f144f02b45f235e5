#pragma once
// Builds compound files for tests from their layout: a tree of storages and streams becomes header,
// FAT, mini-FAT, mini stream and directory pages. The layout stays editable before it is turned into
// bytes, so that tests can break it on purpose (loops, cycles, bad shifts, truncation).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cfbtest {

struct Node {
    std::u16string name;
    bool storage = false;
    std::vector<uint8_t> data;
    std::vector<Node> children;
};

Node Stream(std::u16string name, std::vector<uint8_t> data);
Node Storage(std::u16string name, std::vector<Node> children);
// n bytes of a pattern that differs from page to page.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1);

struct DirRecord {
    std::u16string name;
    int32_t nameLength = -1;  // -1: from the name
    uint8_t type = 0;
    int32_t left = -1, right = -1, child = -1;
    int32_t start = -2;
    uint32_t size = 0;
};

struct Layout {
    // Header fields.
    std::array<uint8_t, 8> signature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    uint16_t major = 3;
    uint16_t pageShift = 9;
    uint32_t fatPageCount = 0;
    int32_t dirStart = -2;
    int32_t miniFatStart = -2;
    uint32_t miniFatPages = 0;
    int32_t masterStart = -2;
    uint32_t masterPageCount = 0;
    std::array<int32_t, 109> masterSlots{};

    uint32_t PageSize() const { return 1u << pageShift; }
    std::vector<std::vector<uint8_t>> pages;  // page n at (n + 1) x page size
    std::vector<int32_t> fat;                 // written into the FAT pages
    std::vector<int32_t> fatPages;            // pages that hold the FAT
    std::vector<int32_t> masterPages;         // master-FAT pages after the header's 109 slots
    std::vector<int32_t> miniFat;             // written into the mini-FAT chain
    std::vector<int32_t> miniFatChain;
    std::vector<DirRecord> dir;  // written into the directory chain
    std::vector<int32_t> dirChain;

    std::vector<uint8_t> Bytes() const;
};

// A well-formed file holding `root`'s children (the root's own name is "Root Entry").
Layout BuildLayout(const std::vector<Node>& entries, uint16_t pageShift = 9);

// A file that removes itself.
class TempFile {
  public:
    explicit TempFile(const std::vector<uint8_t>& bytes, const std::string& stem = "cfb");
    TempFile();  // a path only, no file
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return path_; }
    std::vector<uint8_t> Read() const;

  private:
    std::string path_;
};

}  // namespace cfbtest
