// Damaged copies of real files say so: the document is marked cut short and keeps what was read, or,
// when nothing could be read, the import refuses the file as damaged. Whole copies are not marked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <vector>

#include "docmodel/velmar_doc.h"
#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_reader.h"
#include "support/damaged_copy.h"

namespace {

using namespace ppttest;

std::filesystem::path CorpusDir() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR);
}

struct Outcome {
    int slides = 0;
    uint32_t message = 0;
    bool cutShort = false;
};

Outcome Import(const cfbtest::Layout& layout) {
    cfbtest::TempFile file(layout.Bytes(), "damaged");
    docmodel::CVelmarDoc doc;
    std::string text;
    Outcome o;
    o.slides = pptimport::ImportPowerPointFile(doc, file.Path(), nullptr, text, 0, nullptr, &o.message);
    o.cutShort = doc.IsCutShort();
    return o;
}

TEST(PptDamage, DamagedCopiesOfRealFilesSaySo) {
    enum class Expect {
        Whole,               // every slide, no mark, no message
        AllSlidesMarked,     // every slide, marked cut short
        FewerSlidesMarked,   // some slides lost, at least one kept, marked
        MarkedOrRefused,     // marked with what was read, or refused as damaged when no slide was
    };
    const struct {
        const char* name;
        Expect expect;
        std::function<bool(PptStreams&)> damage;
        bool breakPictures = false;
    } cases[] = {
        {"rebuilt whole", Expect::Whole, [](PptStreams&) { return true; }},
        {"document container length halved", Expect::MarkedOrRefused, HalveDocumentLength},
        {"drawing group property length 0x7FFFFFFF", Expect::MarkedOrRefused,
         [](PptStreams& s) {
             const auto at =
                 NthRecord(s.document, 0, [](const FoundRecord& f) { return f.type == 0xF00B && f.parentType == 0xF000; });
             if (at) Put32(s.document, *at + 4, 0x7FFFFFFF);
             return at.has_value();
         }},
        {"slide list text atom length 0xFFFFFFFF", Expect::FewerSlidesMarked, SlideListTextLengthAllOnes},
        {"second slide container's type changed", Expect::FewerSlidesMarked,
         [](PptStreams& s) { return ChangeSlideType(s, 1); }},
        {"pictures stream chain broken", Expect::AllSlidesMarked, [](PptStreams&) { return true; }, true},
    };
    // Each damage is put into every file that has what it damages, and into one file at least.
    std::vector<int> applied(std::size(cases));
    int files = 0;
    for (const char* name : {"jodconverter/test_multi_page.ppt", "apache-poi/bug61881.ppt"}) {
        const auto original = ReadPptStreams(CorpusDir() / "ppt" / name);
        if (!original) continue;
        ++files;
        SCOPED_TRACE(name);
        const Outcome whole = Import(RebuildPpt(*original));
        ASSERT_GT(whole.slides, 1);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(c.name);
            PptStreams s = *original;
            if (!c.damage(s)) continue;
            cfbtest::Layout layout = RebuildPpt(s);
            if (c.breakPictures && !BreakChain(layout, u"Pictures")) continue;
            ++applied[i];
            const Outcome o = Import(layout);
            switch (c.expect) {
                case Expect::Whole:
                    EXPECT_EQ(o.slides, whole.slides);
                    EXPECT_FALSE(o.cutShort);
                    EXPECT_EQ(o.message, 0u);
                    break;
                case Expect::AllSlidesMarked:
                    EXPECT_EQ(o.slides, whole.slides);
                    EXPECT_TRUE(o.cutShort);
                    break;
                case Expect::FewerSlidesMarked:
                    EXPECT_GE(o.slides, 1);
                    EXPECT_LT(o.slides, whole.slides);
                    EXPECT_TRUE(o.cutShort);
                    break;
                case Expect::MarkedOrRefused:
                    if (o.slides > 0) {
                        EXPECT_TRUE(o.cutShort);
                    } else {
                        EXPECT_EQ(o.message, uint32_t(pptimport::kMsgDamaged));
                    }
                    break;
            }
        }
    }
    if (files == 0) GTEST_SKIP() << "no corpus at " << CorpusDir();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_GT(applied[i], 0) << cases[i].name;
}

}  // namespace
