#include "docmodel/text_services.h"

#include <algorithm>

namespace docmodel {

void ZLanguageFtObj::SetFace(uint32_t languageBit, const std::u16string& face) {
    auto it = std::find_if(faces.begin(), faces.end(), [&](const auto& f) { return f.first == languageBit; });
    if (face.empty()) {
        if (it != faces.end()) faces.erase(it);
    } else if (it != faces.end()) {
        it->second = face;
    } else {
        faces.emplace_back(languageBit, face);
    }
}

int ZLanguageFontTable::FindOrAdd(const ZLanguageFtObj& entry) {
    auto it = std::find(entries_.begin(), entries_.end(), entry);
    if (it != entries_.end()) return static_cast<int>(it - entries_.begin());
    entries_.push_back(entry);
    return count() - 1;
}

const ZLanguageFtObj* ZLanguageFontTable::At(int n) const {
    if (n < 0 || n >= count()) return nullptr;
    return &entries_[static_cast<size_t>(n)];
}

}  // namespace docmodel
