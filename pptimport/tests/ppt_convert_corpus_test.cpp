// Every real file of the corpus converts: one page per slide the reader has, and per slide the
// converted texts are the reader's shape texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "docmodel/velmar_doc.h"
#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_summary.h"

namespace {

using pptimport::PptConvertedText;

// An empty variable counts as unset; the folder compiled in is used then.
std::filesystem::path CorpusDir() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR);
}

// Keeps each converted text under the address of its object, so a lookup is valid only while the
// document owning the objects lives. A second text for the same object replaces the first.
struct Recorder final : pptimport::PptTextSink {
    std::map<const docmodel::ObjectRecord*, PptConvertedText> texts;
    void Store(docmodel::ObjectRecord& obj, PptConvertedText text) override { texts[&obj] = std::move(text); }
};

// Line breaks as "\n", no break at the end, 160 as a space.
std::u16string Normal(std::u16string t) {
    // Breaks are unified first, so the trimming below has to look for one character only: "A", 13,
    // 11 becomes "A\n\n" and then "A". A text of nothing but breaks ends up empty.
    for (char16_t& c : t) {
        if (c == u'\r' || c == 0x0B) c = u'\n';
        if (c == 160) c = u' ';
    }
    while (!t.empty() && t.back() == u'\n') t.pop_back();
    return t;
}

// Collects texts depth-first in the order of the items, the same order ConvertedTexts uses,
// because the test compares by position. A null item adds nothing, and the depth limit bounds the
// recursion on deeply nested groups.
void ReaderTexts(const pptimport::ObjectItem* item, std::vector<std::u16string>& out, int depth) {
    if (!item || depth > 64) return;
    // Both conditions must hold before the cast to GroupObject. A group gives only its children's
    // texts; an item that fails either test is read as a single shape.
    if (item->IsGroup() && item->code == pptimport::kGroupCode) {
        const auto* g = static_cast<const pptimport::GroupObject*>(item);
        for (int32_t i = 0; i < g->GetChildCount(); ++i) ReaderTexts(g->GetChild(i), out, depth + 1);
        return;
    }
    const pptimport::drawObject* shape = item->GetDrawObject();
    const pptimport::CTextboxStr* t = shape ? shape->GetText() : nullptr;
    // Emptiness is tested before normalising. A text of breaks alone is therefore still added, as
    // an empty string, and keeps its place for the pairing by index.
    if (t && !t->text.empty()) out.push_back(Normal(t->text));
}

// Chain order, group members depth-first; a field code stands for the reader's first "*".
void ConvertedTexts(const docmodel::ObjectChain& chain, const Recorder& rec, std::vector<std::u16string>& out,
                    std::vector<bool>& fields) {
    for (const auto& o : chain) {
        // Objects for which no text was stored are passed over. One flag is pushed with each text,
        // so fields and out have the same length.
        if (auto it = rec.texts.find(o.get()); it != rec.texts.end()) {
            std::u16string t = it->second.PlainText();
            const std::u16string& code = it->second.fieldCode;
            // Cuts the code out where it stands, as the test later cuts the star from the reader's
            // text: "Page *" and its converted form both come down to "Page ". The code must occur
            // in the plain text, as erase throws when find gives npos.
            if (!code.empty()) t.erase(t.find(code), code.size());
            out.push_back(Normal(t));
            fields.push_back(!code.empty());
        }
        if (const docmodel::ObjectChain* members = docmodel::GroupMembers(*o)) ConvertedTexts(*members, rec, out, fields);
    }
}

// Counts objects, not entries: an object with three entries adds 1. A group counts for itself as
// well as for its members.
int CountWithActions(const docmodel::ObjectChain& chain) {
    int n = 0;
    for (const auto& o : chain) {
        n += o->actions && !o->actions->entries.empty();
        if (const docmodel::ObjectChain* members = docmodel::GroupMembers(*o)) n += CountWithActions(*members);
    }
    return n;
}

// Files the reader cannot open are passed over. For the others the page count is checked first,
// since the slides are then matched to pages by index.
TEST(PptConvertCorpus, EveryFileConvertsWithItsSlidesAndTexts) {
    const auto dir = CorpusDir() / "ppt";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    int converted = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".ppt" && ext != ".pps" && ext != ".pot")) continue;
        SCOPED_TRACE(entry.path().string());
        auto rec = std::make_shared<Recorder>();
        pptimport::ImportContext context;
        // The sink has to be in the context before the reader is built from it. The test keeps its
        // own pointer to read the texts afterwards.
        context.textSink = rec;
        pptimport::CPowerPointReader reader(context);
        if (reader.Open(entry.path().string()) != 0) continue;
        docmodel::CVelmarDoc doc;
        const int n = pptimport::ConvertPowerPoint(doc, reader, entry.path().string(), 0, nullptr);
        // Positions without a page are left out, so that pages[s] belongs to converted slide s.
        // With position 2 of five missing, four pages remain and pages[2] is position 3.
        std::vector<const pptimport::CPptDrawObjectCtrl*> pages;
        for (int32_t i = 0; i < reader.GetSlideListCount(); ++i)
            if (const auto* p = reader.GetSlidePage(i)) pages.push_back(p);
        ASSERT_EQ(n, static_cast<int>(pages.size()));
        if (n == 0) continue;
        ASSERT_EQ(doc.slides().count(), n);
        ++converted;
        for (int s = 0; s < n; ++s) {
            SCOPED_TRACE("slide " + std::to_string(s));
            std::vector<std::u16string> expected, actual;
            std::vector<bool> fields;
            for (int32_t i = 0; i < pages[size_t(s)]->GetObjectCount(); ++i)
                ReaderTexts(pages[size_t(s)]->GetObjectAt(i), expected, 0);
            ConvertedTexts(doc.slides().at(s)->objects, *rec, actual, fields);
            // Shapes with text and objects with text pair up in order; a field code stood for the
            // reader's first "*". Empty texts are dropped afterwards.
            for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
                if (fields[i])
                    if (const size_t star = expected[i].find(u'*'); star != std::u16string::npos) expected[i].erase(star, 1);
            // Empty texts go only now, after the pairing by index. A lone "*" has become empty on
            // the reader's side and its field code on the converted side, so both drop out
            // together.
            std::vector<std::u16string> want, got;
            for (const auto& t : expected)
                if (!t.empty()) want.push_back(t);
            for (const auto& t : actual)
                if (!t.empty()) got.push_back(t);
            EXPECT_EQ(got, want);
            // Every shape whose action needs no target keeps it on its object.
            int acting = 0;
            for (const pptimport::ObjectItem* item : pptimport::PageShapes(*pages[size_t(s)])) {
                const pptimport::drawObject* shape = item->GetDrawObject();
                if (!shape) continue;
                for (const pptimport::Interaction& i : shape->ShapeInteractions())
                    if (i.action == pptimport::kActionJump || i.action == pptimport::kActionMedia ||
                        i.action == pptimport::kActionRunProgram) {
                        // One count per shape, however many such actions it has, to match
                        // CountWithActions, which counts each object once.
                        ++acting;
                        break;
                    }
            }
            // A lower bound only: actions of kinds not counted above can also leave entries on an
            // object.
            EXPECT_GE(CountWithActions(doc.slides().at(s)->objects), acting);
        }
    }
    // A corpus folder in which no file yields a slide must not pass unnoticed.
    EXPECT_GT(converted, 0);
}

// Adds to the caller's map, counting a group under its own kind and then its members under theirs.
void CountKinds(const docmodel::ObjectChain& chain, std::map<int, int>& kinds) {
    for (const auto& o : chain) {
        ++kinds[o->kind];
        if (const docmodel::ObjectChain* members = docmodel::GroupMembers(*o)) CountKinds(*members, kinds);
    }
}

// 44770's embedded tables (slides 17 and 18) carry no names: no OLE object is made, and their preview
// pictures stand in their place rather than leaving the slide empty there.
TEST(PptConvertCorpus, AnOleObjectThatMakesNoObjectLeavesItsPreviewAsAPicture) {
    const auto file = CorpusDir() / "ppt" / "apache-poi" / "44770.ppt";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    pptimport::CPowerPointReader reader;
    ASSERT_EQ(reader.Open(file.string()), 0);
    docmodel::CVelmarDoc doc;
    ASSERT_GE(pptimport::ConvertPowerPoint(doc, reader, file.string(), 0, nullptr), 18);
    // Indices from 0, hence slides 17 and 18; the check for at least 18 slides keeps both in
    // range.
    for (int s : {16, 17}) {
        std::map<int, int> kinds;
        CountKinds(doc.slides().at(s)->objects, kinds);
        // Looking up a kind that never occurred gives 0, which is the wanted result here.
        EXPECT_EQ(kinds[docmodel::kOle], 0) << "slide " << s + 1;
        EXPECT_GE(kinds[docmodel::kPicture], 1) << "slide " << s + 1;
    }
}

// Slides of the corpus with their stored effect type and direction, and the show's transition.
TEST(PptConvertCorpus, SlidesPlayTheTransitionTheirFileStores) {
    // The slide index counts from 0. Type and direction are the values the reader gives; code and
    // codeDirection are what the document must hold. Speed is expected unchanged in both.
    struct Case {
        const char* file;
        int slide, type, direction, speed, code, codeDirection;
    } cases[] = {
        {"apache-poi/23884_defense_FINAL_OOimport_edit.ppt", 5, 0, 2, 1, 0, 0},  // no transition
        {"apache-poi/41246-2.ppt", 5, 4, 5, 1, 3, 6},                           // cover
        {"apache-poi/53446.ppt", 1, 13, 2, 2, 7, 1},                            // split
        {"apache-poi/bug58718_008495.ppt", 0, 9, 7, 1, 5, 0},                   // strips
        {"aspose-slides-java/workingwithslides__managingslidetransitions/demo.out.ppt", 0, 6, 0, 0, 13, 0},  // fade
        {"apache-poi/42520.ppt", 0, 23, 0, 2, 0, 0},  // not one the show draws
        {"apache-poi/br.com.diversas.palestras_Nelson_20-_20Temas_20Diversos_20XXXVI_pmrg_462538ba7a204-"
         "programa_alianca_12-04-2007.ppt", 0, 1, 1, 2, 0, 0},  // random
    };
    // Each file is optional by itself; the test is skipped only when none of them is there.
    int seen = 0;
    for (const Case& c : cases) {
        const auto file = CorpusDir() / "ppt" / c.file;
        if (!std::filesystem::exists(file)) continue;
        SCOPED_TRACE(c.file);
        ++seen;
        pptimport::CPowerPointReader reader;
        ASSERT_EQ(reader.Open(file.string()), 0);
        const pptimport::CPptDrawObjectCtrl* page = reader.GetSlidePage(c.slide);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->transitionType, c.type);
        EXPECT_EQ(page->transitionDirection, c.direction);
        EXPECT_EQ(page->transitionSpeed, c.speed);
        docmodel::CVelmarDoc doc;
        // The number of slides made must exceed the index before that slide is read. The same
        // index serves reader and document, so no position before it may lack a page.
        ASSERT_GT(pptimport::ConvertPowerPoint(doc, reader, file.string(), 0, nullptr), c.slide);
        const docmodel::TimingBlock& t = doc.slides().at(c.slide)->timing;
        // The cover case, for example, is read as type 4, direction 5, speed 1 and must arrive as
        // transition 3, direction 6, speed 1.
        EXPECT_EQ(t.transition, c.code);
        EXPECT_EQ(t.direction, c.codeDirection);
        EXPECT_EQ(t.speed, c.speed);
    }
    if (seen == 0) GTEST_SKIP() << "no corpus at " << CorpusDir();
}

}  // namespace
