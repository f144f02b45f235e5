// Conversion speed of a large Korean text between UTF-16 and the ANSI code page and UTF-8.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/codepage.h"

namespace {

// About a megabyte of UTF-16: Hangul sentences with ASCII words and punctuation between them.
const std::u16string& KoreanText() {
    static const std::u16string text = [] {
        const std::u16string paragraph =
            u"슬라이드 쇼가 끝났습니다. 끝내려면 마우스를 클릭하십시오. Slide 12 of 40, "
            u"파일 읽기 오류. 지원하지 않는 파일 형식이거나 파일이 손상되었습니다.\n";
        std::u16string t;
        while (t.size() < 512 * 1024) t += paragraph;
        return t;
    }();
    return text;
}

void Utf16ToAnsi(benchmark::State& state) {
    const auto& text = KoreanText();
    for (auto _ : state) benchmark::DoNotOptimize(platform::FromUtf16(text, platform::CodePage::Ansi));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(Utf16ToAnsi);

void Utf16ToUtf8(benchmark::State& state) {
    const auto& text = KoreanText();
    for (auto _ : state) benchmark::DoNotOptimize(platform::FromUtf16(text, platform::CodePage::Utf8));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(Utf16ToUtf8);

void AnsiToUtf16(benchmark::State& state) {
    const std::string bytes = platform::FromUtf16(KoreanText(), platform::CodePage::Ansi);
    for (auto _ : state) benchmark::DoNotOptimize(platform::ToUtf16(bytes, platform::CodePage::Ansi));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(AnsiToUtf16);

void Utf8ToUtf16(benchmark::State& state) {
    const std::string bytes = platform::FromUtf16(KoreanText(), platform::CodePage::Utf8);
    for (auto _ : state) benchmark::DoNotOptimize(platform::ToUtf16(bytes, platform::CodePage::Utf8));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(Utf8ToUtf16);

// The size query that comes before every sized conversion.
void AnsiLengthQuery(benchmark::State& state) {
    const auto& text = KoreanText();
    for (auto _ : state) benchmark::DoNotOptimize(platform::ByteLength(text, platform::CodePage::Ansi));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(AnsiLengthQuery);

}  // namespace
