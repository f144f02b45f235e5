#include "base/paths.h"

#include <gtest/gtest.h>

#include "base/oblist.h"
#include "base/pointmath.h"

namespace {

TEST(Paths, FolderFileAndExtension) {
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
        const char* ext;
        const char* noExt;
    } cases[] = {
        {"C:\\Docs\\Slides\\show.pmx", "C:\\Docs\\Slides", "show.pmx", "pmx", "C:\\Docs\\Slides\\show"},
        {"C:\\show.PMX", "C:\\", "show.PMX", "PMX", "C:\\show"},
        {"C:show.pmx", "C:", "show.pmx", "pmx", "C:show"},
        {"Shared\\SlideTemplate", "Shared", "SlideTemplate", "", "Shared\\SlideTemplate"},
        {"/usr/share/pemora/a.b.png", "/usr/share/pemora", "a.b.png", "png", "/usr/share/pemora/a.b"},
        {"/file", "/", "file", "", "/file"},
        {"dir.v2\\name", "dir.v2", "name", "", "dir.v2\\name"},
        {"mixed/dir\\x.txt", "mixed/dir", "x.txt", "txt", "mixed/dir\\x"},
        {"name.", "", "name.", "", "name"},
        {"plain", "", "plain", "", "plain"},
        {"", "", "", "", ""},
        {"\xC7\xD1\xB1\xDB\\\xB9\xAE\xBC\xAD.pmx", "\xC7\xD1\xB1\xDB", "\xB9\xAE\xBC\xAD.pmx", "pmx",
         "\xC7\xD1\xB1\xDB\\\xB9\xAE\xBC\xAD"},
    };
    for (const auto& c : cases) {
        KString folder(c.path), file(c.path), noExt(c.path), ext;
        SetPurePathname(folder);
        SetPureFilename(file);
        SetFileNameOnly(noExt);
        GetFileExtension(c.path, ext);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
        EXPECT_EQ(noExt, c.noExt) << c.path;
    }
}

TEST(Paths, AddPathToNameUsesTheFoldersSeparator) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\Program\\Shared", "CommonClipart", "C:\\Program\\Shared\\CommonClipart"},
        {"C:\\Program\\", "x.pal", "C:\\Program\\x.pal"},
        {"C:", "x", "C:\\x"},
        {"/opt/pemora", "Icons", "/opt/pemora/Icons"},
        {"/opt/pemora/", "/Icons", "/opt/pemora/Icons"},
        {"/opt/pemora", "Clipart/gif", "/opt/pemora/Clipart/gif"},
        {"Shared", "x", "Shared/x"},
        {"", "x", "x"},
        {"/", "x", "/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddPathToName(c.folder, c.name), c.joined) << c.folder;
}

TEST(Paths, ChangeFileExtension) {
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    } cases[] = {
        {"C:\\a\\b.gif", "png", "C:\\a\\b.png"},  {"C:\\a.d\\b", "png", "C:\\a.d\\b.png"},
        {"b.gif", ".png", "b.png"},               {"b.gif", "", "b"},
    };
    for (const auto& c : cases) {
        KString p(c.path);
        ChangeFileExtension(p, c.ext);
        EXPECT_EQ(p, c.result) << c.path;
    }
}

TEST(Paths, PictureFileTypes) {
    struct Case {
        const char* path;
        int type;
    } cases[] = {
        {"a.bmp", 2},  {"a.JPG", 4},  {"a.jpeg", 4}, {"a.gif", 5},  {"a.tga", 7},   {"a.pcx", 8},
        {"a.tif", 9},  {"a.TIFF", 9}, {"a.png", 12}, {"a.wav", 30}, {"a.mid", 31},  {"a.mp3", 31},
        {"a.wmf", -1}, {"a.txt", -1}, {"png", -1},   {"C:\\x.png\\y", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPictureFileType(c.path), c.type) << c.path;
}

TEST(PointMath, LinePointAngle) {
    struct Case {
        POINT to;
        int angle;
    } cases[] = {
        {{10, 0}, 0},     {{0, -10}, 900},  {{-10, 0}, 1800}, {{0, 10}, 2700}, {{10, -10}, 450},
        {{10, 10}, 3150}, {{0, 0}, 0},      {{1000, 1}, 3599},
    };
    for (const auto& c : cases) EXPECT_EQ(GetLinePointAngle({0, 0}, c.to), c.angle) << c.to.x << "," << c.to.y;
}

TEST(PointMath, AreaAndDistance) {
    RECT r{10, 10, 20, 20};
    AddPointToArea(r, {5, 30});
    EXPECT_EQ(r, (RECT{5, 10, 20, 30}));
    AddPointToArea(r, {12, 12});
    EXPECT_EQ(r, (RECT{5, 10, 20, 30}));
    EXPECT_DOUBLE_EQ(GetDistanceFromLine({0, 0}, {10, 0}, {5, -3}), 3.0);
    EXPECT_DOUBLE_EQ(GetDistanceFromLine({0, 0}, {0, 0}, {3, 4}), 5.0);
}

struct Counted : CObject {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    ~Counted() override { --*alive; }
    int* alive;
};

TEST(ObList, PositionsWalkBothWays) {
    int alive = 0;
    CObList list;
    Counted a(&alive), b(&alive), c(&alive);
    list.AddTail(&b);
    list.AddHead(&a);
    POSITION pb = list.Find(&b);
    list.InsertAfter(pb, &c);
    std::vector<CObject*> forward, backward;
    for (POSITION p = list.GetHeadPosition(); p;) forward.push_back(list.GetNext(p));
    for (POSITION p = list.GetTailPosition(); p != nullptr;) backward.push_back(list.GetPrev(p));
    EXPECT_EQ(forward, (std::vector<CObject*>{&a, &b, &c}));
    EXPECT_EQ(backward, (std::vector<CObject*>{&c, &b, &a}));
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), &c);
    EXPECT_FALSE(list.FindIndex(3));
    EXPECT_EQ(list.RemoveAt(list.FindIndex(1)), &b);
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveAll();  // a plain list owns nothing
    EXPECT_EQ(alive, 3);
}

TEST(ObList, KObListOwnsAndHasACursor) {
    int alive = 0;
    {
        KObList list;
        auto* first = new Counted(&alive);
        list.append(first);
        list.append(std::make_unique<Counted>(&alive));
        list.insert(0, std::make_unique<Counted>(&alive));
        EXPECT_EQ(list.count(), 3);
        EXPECT_EQ(list.at(1), first);
        int seen = 0;
        for (CObject* o = list.first(); o; o = list.next()) ++seen;
        EXPECT_EQ(seen, 3);
        EXPECT_EQ(list.current(), nullptr);
        list.first();
        EXPECT_TRUE(list.remove(list.current()));
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.current(), first);
    }
    EXPECT_EQ(alive, 0);
    KObList list;
    list.append(std::make_unique<Counted>(&alive));
    list.clear();
    EXPECT_EQ(alive, 0);
    CObList plain;
    plain.AddTail(std::make_unique<Counted>(&alive));
    DeleteAllObjects(plain);
    EXPECT_EQ(alive, 0);
}

}  // namespace
