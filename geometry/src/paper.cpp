#include "geometry/paper.h"

#include <filesystem>

#include "platform/services.h"

namespace geometry {
namespace {

struct PaperRow {
    int code;
    int32_t width;
    int32_t height;
};

// Searched in this order; the first match wins.
constexpr PaperRow kPapers[] = {
    {125, 122880, 163840}, {1, 139264, 180224},  {5, 139264, 229376},  {9, 135458, 191577},
    {24, 278528, 360448},  {25, 360448, 557056}, {26, 557056, 720896}, {3, 180224, 278528},
    {4, 278528, 180224},   {6, 90112, 139264},   {7, 118784, 163840},  {8, 191577, 270917},
    {11, 95466, 135458},   {12, 161260, 228344}, {13, 117397, 165775}, {14, 139264, 212992},
    {15, 138683, 177386},  {16, 163840, 229376}, {17, 180224, 278528}, {18, 139264, 180224},
    {19, 63488, 145408},   {20, 67584, 155648},  {21, 73728, 169984},  {22, 77824, 180224},
    {23, 81920, 188416},   {27, 70954, 141909},  {28, 104496, 147714}, {29, 208993, 295428},
    {30, 147714, 208993},  {31, 73534, 104496},  {32, 73534, 147714},  {33, 161260, 227699},
    {34, 113527, 161260},  {35, 113527, 80630},  {36, 70954, 148359},  {37, 63488, 122880},
    {38, 59392, 106496},   {39, 243712, 180224}, {40, 139264, 196608}, {41, 139264, 212992},
};

}  // namespace

bool GetPaperSize(int code, int orientation, SIZE& size) {
    for (const PaperRow& row : kPapers) {
        if (row.code != code) continue;
        size = orientation == 1 ? SIZE{row.height, row.width} : SIZE{row.width, row.height};
        return true;
    }
    return false;
}

int MapOldPaperCode(uint16_t oldCode) {
    static constexpr int kMap[] = {11, 13, 9, 8, 1, 5, 3};
    return oldCode < std::size(kMap) ? kMap[oldCode] : kUserPaperCode;
}

std::string FormatDate(int year, int month, int day) {
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

std::string GetTodayString() {
    const platform::CalendarTime now = platform::Services::Current().Time().LocalNow();
    return FormatDate(now.year, now.month, now.day);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return false;
    return !std::filesystem::is_directory(status);
}

int ReplaceBreaksWithLF(std::span<char16_t> units) {
    int lines = 1;
    for (char16_t& u : units) {
        if (u == 13 || u == 11) u = 10;
        if (u == 10) ++lines;
    }
    return lines;
}

}  // namespace geometry
