// Laying out and painting a long mixed Korean and Latin text (bullets, tabs, two faces) at 96 dpi:
// the whole layout (target 20 ms) and one 1280 x 800 screen of painting (target 5 ms); and the
// installed-font list of the start.
#include <benchmark/benchmark.h>

#include "platform/application.h"

#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "render/gdiplusfontcache.h"
#include "render/gdipluspainter.h"
#include "render/seams.h"
#include "richtext/context.h"
#include "richtext/font_tables.h"
#include "richtext/text_doc.h"

using render::KGdiPlusPainter;
using render::KPainter;

namespace {

using namespace richtext;

struct LongText {
    LongText() {
        platform::SetFixedScreenDpi(96);
        GetScreenLogPixelsY(TRUE, nullptr);
        fonts.context().BuildFontList();
        ZAlterFtObj::BuildDefaults(fonts);
        pool.SetFontTable(&fonts);
        const int gothic = fonts.AddEntryText(u"kr=NanumGothic,en=Liberation Sans");
        const int mono = fonts.AddEntryText(u"kr=NanumGothicCoding,en=Liberation Mono");
        std::u16string text;
        for (int i = 0; i < 2000; ++i) {
            if (i) text += u'\n';
            text += i % 3 == 0 ? u"발표 자료의 본문은 한국어와 English words가 섞여 있습니다. "
                               : u"Item\t설명 텍스트 with a tab and 한글 글자들, ";
            text += u"둘째 줄까지 이어지는 긴 문장입니다 so that lines wrap at the frame.";
        }
        view.flags = 0x2;
        view.wrapWidth = 1200;
        view.background = 0xFFFFFF;
        cache.area = RECT{0, 0, 1200, 0};
        doc.SetPlainText(docmodel::KWString(std::u16string_view(text)), &cache, &view);
        ZCharAttrib a, b;
        a.SetFaceCode(uint32_t(gothic));
        b.SetFaceCode(uint32_t(mono));
        b.SetPointSize(14);
        ZCharFormat* fa = pool.Acquire(a, {}, 0);
        ZCharFormat* fb = pool.Acquire(b, ZTextColour::FromRgb(0, 0, 160), 0);
        int i = 0;
        for (ZTextEditParag* p = doc.first(); p; p = p->next(), ++i) {
            p->SetCharFormat(0, p->GetCharCount(), fa, &cache, &view, 0x05FF, 0);
            p->SetCharFormat(0, 4, fb, &cache, &view, 0x05FF, 0);
            if (i % 4 == 1) p->SetBulletTypeAndCode(kBulletSymbol, 1, &cache, &view);
            if (i % 4 == 2) p->SetBulletTypeAndCode(kBulletNumber, 3, &cache, &view);
        }
        fa->Release();
        fb->Release();
    }
    ~LongText() {
        pool.SetFontTable(nullptr);
    }
    int Format(KPainter& painter) {
        cache.Reset();
        return doc.FormatAll(&painter, &cache, &view, 0);
    }

    ZLanguageFontTable fonts;
    ZCharFormatPool pool;
    ZTextEditFormatterBreakWords formatter{&pool};
    ZTextDoc doc{nullptr, &pool, &formatter, nullptr};
    ZTextFormatCache cache;
    ZTextViewSettings view;
};

void FormatAllOfALongText(benchmark::State& state) {
    LongText t;
    platform::DeviceContext dc;
    KGdiPlusPainter painter(&dc, TRUE);
    for (auto _ : state) benchmark::DoNotOptimize(t.Format(painter));
    state.SetLabel("target 20 ms");
    painter.ReleaseOutput();
}
BENCHMARK(FormatAllOfALongText)->Unit(benchmark::kMillisecond);

void PaintOneScreenOfALongText(benchmark::State& state) {
    LongText t;
    platform::Bitmap bmp(1280, 800);
    platform::DeviceContext dc(bmp);
    KGdiPlusPainter painter(&dc, TRUE);
    t.Format(painter);
    const RECT frame{40, 0, 1240, 800};
    for (auto _ : state) benchmark::DoNotOptimize(t.doc.Paint(&painter, frame, &frame, 0, 0, &t.cache, &t.view));
    state.SetLabel("target 5 ms");
    painter.ReleaseOutput();
}
BENCHMARK(PaintOneScreenOfALongText)->Unit(benchmark::kMillisecond);

// The installed-font list as the program builds it at start, and the lookups of the faces a document
// names: faces are read when looked up, not all at once.
void ListInstalledFontsAndLookUpADocumentsFaces(benchmark::State& state) {
    for (auto _ : state) {
        TextContext context;
        ZFontList& list = context.BuildFontList();
        for (const char* face : {"Arial", "Times New Roman", "Wingdings", "Nowhere"})
            benchmark::DoNotOptimize(list.GetLanguageBits(face));
    }
    state.SetLabel("start-up: a few ms");
}
BENCHMARK(ListInstalledFontsAndLookUpADocumentsFaces)->Unit(benchmark::kMillisecond);

}  // namespace

// The fonts go before the font service and the toolkit do, ahead of static destruction.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    platform::ToolkitApplication toolkit;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::ShutdownFontService();
    return 0;
}
