#include "platform/strings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(StringTable, LooksUpTextsByNumber) {
    struct Case {
        uint32_t id;
        std::u16string_view text;
    };
    const Case cases[] = {
        {41446,
         u"파일 '%s'의 경로나 파일 이름이 올바르지 않습니다.\n경로와 파일 이름이 정확한지 확인하십시오."},
        {41582, u"파일 읽기 오류. 지원하지 않는 파일 형식이거나 파일이 손상되었습니다."},
        {6501, u"파일 '%' 을(를) 읽을 수 없습니다."},
        {6518, u"이 PPT 파일은 지원되지 않는 형식입니다\n"},  // the path follows the line break directly
        {101, u"OLE 초기화에 실패하였습니다. OLE 라이브러리의 버전이 올바른지 확인하십시오."},
        {platform::kObjectKindNameBase, u"없음"},
        {platform::kObjectKindNameBase + 2, u"사각형"},
        {platform::kObjectKindNameBase + 25, u"OLE개체"},
        // Unknown numbers, and the kind that has no display name, give an empty text.
        {0, u""},
        {102, u""},
        {platform::kObjectKindNameBase + 26, u""},
        {4294967295u, u""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::LoadString(c.id), c.text) << c.id;
}

TEST(StringTable, DocumentStringHasItsSevenFields) {
    const std::u16string_view s = platform::LoadString(128);
    EXPECT_EQ(std::count(s.begin(), s.end(), u'\n'), 6);
    EXPECT_NE(s.find(u"\nPemora.Document\n"), std::u16string_view::npos);
}

TEST(StringTable, EveryEntryHasText) {
    for (const auto& e : platform::StringTable()) EXPECT_FALSE(e.text.empty()) << e.id;
}

}  // namespace
