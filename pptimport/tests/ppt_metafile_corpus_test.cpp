// Every EMF and WMF picture the picture store writes out of the corpus presentations, played into an
// image: no crash or hang, and ink on the image for pictures that draw something.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/dc.h"
#include "platform/font.h"
#include "platform/metafile.h"
#include "pptimport/ppt_reader.h"

namespace {

std::filesystem::path CorpusDir() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HasInk(const platform::Bitmap& b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != RGB(255, 255, 255)) return true;
    return false;
}

// Pictures of the corpus that draw nothing: text escapes and fonts only, or a block transfer that
// leaves the destination as it is.
const std::set<std::string> kBlank = {
    "apache-poi/23884_defense_FINAL_OOimport_edit.ppt #11",
    "apache-poi/23884_defense_FINAL_OOimport_edit.ppt #66",
    "apache-poi/42474-2.ppt #1",
};

TEST(PptMetafileCorpus, EveryStoredMetafilePlays) {
    const auto dir = CorpusDir() / "ppt";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    platform::InitFontService();
    int played = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        pptimport::CPowerPointReader reader;
        if (reader.Open(entry.path().string()) != 0) continue;
        for (int32_t n = 1; n <= 4096; ++n) {
            const std::string* path = reader.GetPictureFilePath(n);
            if (!path) continue;
            const std::string ext = std::filesystem::path(*path).extension().string();
            if (ext != ".emf" && ext != ".wmf") continue;
            SCOPED_TRACE(entry.path().string() + " picture " + std::to_string(n));
            const std::vector<uint8_t> bytes = ReadAll(*path);
            const platform::MetafileInfo info = platform::QueryMetafile(bytes);
            if (info.kind == platform::MetafileKind::None) continue;
            platform::Bitmap image(256, 256);
            image.Fill(0xFFFFFFFF);
            platform::MetafileStats stats;
            {
                platform::DeviceContext dc(image);
                stats = platform::PlayMetafileInto(dc, bytes, RECT{0, 0, 256, 256});
            }
            ++played;
            const std::string key =
                std::filesystem::relative(entry.path(), dir).string() + " #" + std::to_string(n);
            EXPECT_EQ(HasInk(image), !kBlank.contains(key))
                << stats.records << " played, " << stats.skipped << " skipped";
        }
    }
    platform::ShutdownFontService();
    EXPECT_GT(played, 0);
}

}  // namespace
