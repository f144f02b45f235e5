#include "docmodel/bin_cache.h"

#include <gtest/gtest.h>

#include <regex>

#include "base/kfile.h"
#include "docmodel/src/image_list.h"
#include "platform/services.h"
#include "platform/tests/picture_fixtures.h"
#include "platform/tests/scratch.h"

using docmodel::BinPictureInfo;
using docmodel::CVelmarCacheItem;
using docmodel::CVelmarDocBinCache;
using docmodel::FreeImageListRecord;
using docmodel::ImageListEntry;
using docmodel::ImageListRecord;
using docmodel::KWString;
using docmodel::MakeMetafileFromBytes;
using docmodel::MetafileBits;
using docmodel::WriteImageListRecord;
using docmodel::kBinKindMetafile;
using docmodel::kBinKindUnknown;
using docmodel::kBinMaxId;

using base::KArchive;
using base::KMemoryFile;
using base::KString;

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

uint16_t Add(CVelmarDocBinCache& cache, Bytes data, uint16_t kind, uint16_t id = 0,
             const char16_t* name = u"") {
    return cache.AddItem(std::move(data), kind, 0, KWString(name), id);
}

TEST(BinCache, EqualBlocksOfOneKindAreKeptOnce) {
    CVelmarDocBinCache cache;
    const uint16_t a = Add(cache, {1, 2, 3}, 12);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(Add(cache, {1, 2, 3}, 12, 0, u"other"), a);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(Add(cache, {1, 2, 3}, 4), 2);  // another kind
    EXPECT_EQ(Add(cache, {}, 30), 3);
    EXPECT_EQ(Add(cache, {}, 30), 3);  // two empty blocks of one kind are equal
    EXPECT_EQ(cache.GetCount(), 3);
    EXPECT_EQ(cache.FindItem(1)->GetFormatName().str(), "PNG");
    EXPECT_EQ(cache.FindItem(2)->GetFormatName().str(), "JPEG");
    EXPECT_EQ(cache.GetItem(cache.GetCount()), nullptr);
    EXPECT_EQ(cache.GetItem(-1), nullptr);
    EXPECT_EQ(cache.FindItem(99), nullptr);
}

TEST(BinCache, ADataStreamReadsACopyFromItsStart) {
    CVelmarDocBinCache cache;
    const uint16_t id = Add(cache, Bytes{1, 2, 3, 4}, 2);
    CVelmarCacheItem* item = cache.FindItem(id);
    ASSERT_TRUE(item);
    auto stream = item->OpenDataStream();
    ASSERT_TRUE(stream);
    uint8_t read[8] = {};
    EXPECT_EQ(stream->Read(read, 8), 4u);
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[3], 4);
    EXPECT_NE(stream->Bytes().data(), item->Data().data()) << "a copy";
    EXPECT_FALSE(CVelmarCacheItem().OpenDataStream()) << "no data, no stream";
}

TEST(BinCache, IdsAreFreeAndUnique) {
    CVelmarDocBinCache cache;
    EXPECT_EQ(cache.NextFreeId(), 1);
    Add(cache, {1}, 2, 1);
    Add(cache, {2}, 2, 2);
    Add(cache, {4}, 2, 4);
    EXPECT_EQ(cache.NextFreeId(), 3);
    // A given id that is taken, or outside 1..65533, is replaced by a free one; both items stay reachable.
    EXPECT_EQ(Add(cache, {5}, 2, 2), 3);
    EXPECT_EQ(cache.FindItem(2)->Data()[0], 2);
    EXPECT_EQ(cache.FindItem(3)->Data()[0], 5);
    EXPECT_EQ(Add(cache, {6}, 2, 65534), 5);
    EXPECT_EQ(Add(cache, {7}, 2, 9), 9);
    EXPECT_EQ(cache.IndexOfId(9 + 0x10000), cache.GetCount() - 1);  // compared as 16 bits
}

TEST(BinCache, FullTableRefusesCleanly) {
    CVelmarDocBinCache cache;
    for (int id = 1; id <= kBinMaxId; ++id)
        cache.Append(
            std::make_unique<CVelmarCacheItem>(50, 0, id, Bytes{static_cast<uint8_t>(id), 9}, KWString()));
    EXPECT_EQ(cache.NextFreeId(), 0);
    EXPECT_EQ(Add(cache, {1, 2, 3}, 12), 0);
    EXPECT_EQ(cache.GetCount(), kBinMaxId);

    ScratchFolder dir;
    const fs::path file = dir.Write("pic.png", "abc");
    EXPECT_EQ(cache.AddFile(KString(file.string()), nullptr), 0);
    EXPECT_EQ(cache.GetCount(), kBinMaxId);
    EXPECT_EQ(cache.GetItem(kBinMaxId - 1)->GetDataSize(), 2);  // the last item still owns its data

    // An equal block is still found.
    EXPECT_EQ(Add(cache, {static_cast<uint8_t>(7), 9}, 50), 7);
}

TEST(BinCache, AddFileNamesTheItemWithTheFilesExtension) {
    ScratchFolder dir;
    const fs::path jpg = dir.Write("a.jpg", "jpeg bytes");
    const fs::path wmf = dir.Write("clip.WMF", "wmf bytes");
    const fs::path odd = dir.Write("noise.xyz", "noise");
    const KString path(jpg.string());
    struct Case {
        const char16_t* name;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"logo.png", u"logo.jpg"},
        {u"logo", u"logo.jpg"},
        {u".x", u".x.jpg"},
        {u"a.b\\c", u"a.b\\c.jpg"},
        {u"dir\\pic.bmp", u"dir\\pic.jpg"},
    };
    for (const auto& c : cases) {
        CVelmarDocBinCache cache;
        const uint16_t id = cache.AddFile(path, c.name);
        ASSERT_EQ(id, 1);
        EXPECT_EQ(std::u16string(cache.FindItem(id)->GetName().View()), c.expected);
        EXPECT_EQ(cache.FindItem(id)->GetKind(), 4);
        EXPECT_EQ(cache.FindItem(id)->GetDataSize(), 10);
    }
    CVelmarDocBinCache cache;
    const uint16_t id = cache.AddFile(path, nullptr);
    EXPECT_EQ(cache.FindItem(id)->GetName().ToAnsi().str(), jpg.string());
    EXPECT_EQ(cache.FindItem(cache.AddFile(KString(wmf.string()), nullptr))->GetKind(), kBinKindMetafile);
    EXPECT_EQ(cache.FindItem(cache.AddFile(KString(odd.string()), nullptr))->GetKind(), kBinKindUnknown);
    EXPECT_EQ(cache.AddFile(KString((dir.path() / "missing.png").string()), nullptr), 0);
}

TEST(BinCache, TemporaryFilesStayInThePrivateFolder) {
    ScratchFolder tmp;
    platform::ScopedServices services;
    services.TempFolder(tmp.path());
    struct Case {
        const char16_t* name;
        const char* extension;  // what the file name ends with after the number
    };
    const Case cases[] = {
        {u"sound.wav", ".wav"},
        {u"noext", ""},
        {u"clip.MPEG4video", ".MPEG4vid"},  // at most 8 letters and digits
        {u"x.\\..\\..\\evil", ""},          // only the last name part has an extension
        {u"evil.../../../../etc/passwd", ""},
        {u"a.b\\c.sh\\", ""},
        {u"a.b/../c", ""},
        {u"a.w-a v!", ".wav"},
        {u"a.\x1100\x1161", ""},
    };
    const std::regex form("cif[0-9]{5}");
    for (const auto& c : cases) {
        CVelmarDocBinCache cache;
        CVelmarCacheItem* item = cache.FindItem(Add(cache, {1, 2, 3, 4}, 30, 0, c.name));
        const KString path = item->GetTempFileName();
        ASSERT_FALSE(path.IsEmpty()) << c.extension;
        const fs::path p(path.str());
        EXPECT_EQ(p.parent_path(), tmp.path());
        const std::string file = p.filename().string();
        EXPECT_TRUE(std::regex_match(file.substr(0, 8), form)) << file;
        EXPECT_EQ(file.substr(8), c.extension);
        EXPECT_EQ(ReadAll(p), std::string("\x01\x02\x03\x04"));
        EXPECT_EQ(item->GetTempFileName().str(), path.str());  // made once
        item->Clear();
        EXPECT_FALSE(fs::exists(p));  // the copy goes with the data
    }
    // Names are numbered on; the item's destructor deletes its file.
    fs::path first, second;
    {
        CVelmarDocBinCache cache;
        first = cache.FindItem(Add(cache, {1}, 30, 0, u"a.wav"))->GetTempFileName().str();
        second = cache.FindItem(Add(cache, {2}, 30, 0, u"b.wav"))->GetTempFileName().str();
        EXPECT_EQ(std::stoi(second.filename().string().substr(3, 5)),
                  std::stoi(first.filename().string().substr(3, 5)) + 1);
        EXPECT_TRUE(fs::exists(second));
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(BinCache, CropRectangle) {
    struct Case {
        int left, right, top, bottom;
        BOOL result;
        RECT rect;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, {0, 0, 3, 1}},
        {0, -5, 0, 0, 1, {0, 0, 3, 1}},
        {1, 1, 0, 1, 1, {1, 0, 2, 0}},
        {-2, 0, -1, 0, 1, {0, 0, 3, 1}},
    };
    for (const auto& c : cases) {
        CVelmarDocBinCache cache;
        CVelmarCacheItem* item =
            cache.FindItem(Add(cache, fixtures::Png(4, 2, std::vector<uint32_t>(8, 0xFF00FF00), false), 12));
        ASSERT_TRUE(item->CreateBitmap());  // learns the size
        item->SetCropMargins(c.left, c.right, c.top, c.bottom);
        RECT r;
        EXPECT_EQ(item->GetCropRect(r), c.result);
        EXPECT_EQ(r, c.rect);
    }
}

TEST(BinCache, MetafilesFromBytes) {
    const Bytes emf = fixtures::MinimalEmf(), wmf = fixtures::PlainWmf(),
                placeable = fixtures::PlaceableWmf();
    Bytes shortEmf(44, 0);
    shortEmf[40] = 0x20, shortEmf[41] = 0x45, shortEmf[42] = 0x4D, shortEmf[43] = 0x46;
    struct Case {
        const char* what;
        Bytes bytes;
        bool made;
        MetafileBits::Kind kind;
        size_t size;
    };
    const Case cases[] = {
        {"enhanced", emf, true, MetafileBits::Kind::Enhanced, emf.size()},
        {"plain", wmf, true, MetafileBits::Kind::Windows, wmf.size()},
        {"placeable skips its head", placeable, true, MetafileBits::Kind::Windows, placeable.size() - 22},
        {"signature in a short block", shortEmf, false, {}, 0},
        {"placeable key alone", Bytes(placeable.begin(), placeable.begin() + 24), false, {}, 0},
        {"plain head cut", Bytes(wmf.begin(), wmf.begin() + 6), false, {}, 0},
        {"two bytes", {1, 0}, false, {}, 0},
        {"none of the forms", Bytes(100, 7), false, {}, 0},
    };
    for (const auto& c : cases) {
        auto m = MakeMetafileFromBytes(c.bytes);
        ASSERT_EQ(m != nullptr, c.made) << c.what;
        if (!m) continue;
        EXPECT_EQ(m->kind, c.kind) << c.what;
        EXPECT_EQ(m->bits.size(), c.size) << c.what;
    }
    CVelmarDocBinCache cache;
    CVelmarCacheItem* item = cache.FindItem(Add(cache, placeable, kBinKindMetafile));
    const MetafileBits* kept = item->GetMetafile();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(item->GetMetafile(), kept);
    EXPECT_EQ(item->FrameCount(), 1);
    EXPECT_NE(item->CreateMetafile().get(), kept);
}

TEST(BinCache, PictureInfoAndRememberedDecodeFailure) {
    CVelmarDocBinCache cache;
    CVelmarCacheItem* gif =
        cache.FindItem(Add(cache, fixtures::Gif({{{0, 1, 2, 3}, 10}, {{1, 1, 1, 1}, 10}}), 5));
    CVelmarCacheItem* png =
        cache.FindItem(Add(cache, fixtures::Png(3, 2, std::vector<uint32_t>(6, 0x80FF0000), true), 12));
    BinPictureInfo info;
    ASSERT_TRUE(gif->GetPictureInfo(info));
    EXPECT_EQ(info.frameCount, 2);
    EXPECT_EQ(info.flags, 0x10000000u);
    EXPECT_EQ(info.width, 2u);
    ASSERT_TRUE(png->GetPictureInfo(info));
    EXPECT_EQ(info.frameCount, 1);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 2u);
    png->SetCropMargins(1, 0, 0, 0);  // the size asked for again is the cropped one
    ASSERT_TRUE(png->GetPictureInfo(info));
    EXPECT_EQ(info.width, 2u);
    EXPECT_TRUE(png->GetTransparency(0, 0));
    EXPECT_FALSE(gif->GetTransparency(0, 0));

    CVelmarCacheItem* bad = cache.FindItem(Add(cache, Bytes{0x89, 'P', 'N', 'G', 1, 2, 3}, 12));
    EXPECT_FALSE(bad->DecodeFailed());
    EXPECT_EQ(bad->CreateBitmapForRect(0, {0, 0, 10, 10}, 0, true, {}, 0), nullptr);
    EXPECT_TRUE(bad->DecodeFailed());
    EXPECT_EQ(bad->FrameCount(), 0);  // no empty frame stands in for the picture
    EXPECT_FALSE(bad->GetPictureInfo(info));
    EXPECT_EQ(bad->CreateBitmap(), nullptr);
}

TEST(BinCache, CopiesKeepIdsAndData) {
    CVelmarDocBinCache source;
    Add(source, {1, 2}, 12, 7, u"a.png");
    Add(source, {3}, 4, 3, u"b.jpg");
    source.AddReference(7);
    source.AddReference(7);
    source.AddReference(99);
    CVelmarDocBinCache copy;
    Add(copy, {9}, 2);
    EXPECT_EQ(copy.CopyFrom(source), 2);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetItem(0)->GetId(), 7);
    EXPECT_EQ(copy.GetItem(0)->GetReferenceCount(), 2);
    EXPECT_EQ(copy.GetItem(1)->GetId(), 3);
    EXPECT_EQ(std::u16string(copy.GetItem(1)->GetName().View()), u"b.jpg");

    CVelmarDocBinCache other;
    Add(other, {3}, 4);
    Add(other, {5}, 4);
    EXPECT_EQ(other.AddCopyOf(source.FindItem(3)), 1);  // equal block already there
    EXPECT_EQ(other.AddCopyOf(source.FindItem(7)), 3);
    EXPECT_EQ(other.AddCopyOf(nullptr), 0);
}

TEST(ImageList, RecordLayout) {
    ImageListRecord r;
    r.imageCount = 1;
    r.value1 = 0x11223344;
    r.paletteCount = 2;
    r.palette = {0x00FF0000};  // one entry short: written as zero
    ImageListEntry e;
    e.header.width = 3;
    e.header.height = 2;
    e.header.bitCount = 8;
    e.paletteCount = 1;
    e.palette = {0x0000FF00};
    e.pixels = {1, 2, 3};  // rows announce 8 bytes
    r.entries.push_back(e);
    KMemoryFile file;
    KArchive ar(file, KArchive::store);
    const int written = WriteImageListRecord(ar, r);
    EXPECT_EQ(written, 18 + 8 + 40 + 28 + 4 + 8);
    EXPECT_EQ(static_cast<int>(file.Size()), written);
    const auto b = file.Bytes();
    EXPECT_EQ(b[0], 17);
    EXPECT_EQ(b[4], 0x44);
    EXPECT_EQ(b[18 + 8 + 4], 3);   // width of the first image
    EXPECT_EQ(b[written - 8], 1);  // pixel rows start
    EXPECT_EQ(b[written - 5], 0);  // zero-filled
    FreeImageListRecord(r);
    EXPECT_TRUE(r.entries.empty());
    EXPECT_EQ(r.paletteCount, 2);
}

}  // namespace
