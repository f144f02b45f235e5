#pragma once
// Private: one forgiving pass over stored markup: CDATA bodies, the text between tags and the tags
// themselves (without their brackets) in order; comments are passed over, and input that ends
// inside a construct ends the pass.
#include <string_view>

namespace richtext {

template <class OnCData, class OnText, class OnTag>
void ScanMarkup(std::string_view s, OnCData&& cdata, OnText&& text, OnTag&& tag) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) break;
        if (s.compare(lt, 9, "<![CDATA[") == 0) {
            const size_t end = s.find("]]>", lt + 9);
            cdata(s.substr(lt + 9, end == std::string_view::npos ? s.npos : end - lt - 9));
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        if (s.compare(lt, 4, "<!--") == 0) {
            const size_t end = s.find("-->", lt + 4);
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        const size_t gt = s.find('>', lt + 1);
        if (gt == std::string_view::npos) break;
        if (lt > i) text(s.substr(i, lt - i));
        tag(s.substr(lt + 1, gt - lt - 1));
        i = gt + 1;
    }
}

}  // namespace richtext
