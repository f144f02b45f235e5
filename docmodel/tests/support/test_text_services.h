#pragma once
// A plain font-table service for the model's own tests: the text engine sits above the model, so
// these tests keep entries as they are given (an entry text is one face for language bit 8).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/context.h"
#include "docmodel/text_services.h"
#include "platform/codepage.h"

namespace docmodel::testing {

class TestTextServices final : public DocTextServices {
  public:
    using Faces = std::array<std::string, 3>;
    int AddEntryText(int which, const std::u16string& entry) override {
        return Find(which & 1, {platform::FromUtf16(entry, platform::CodePage::Utf8), "", ""});
    }
    int AddFaces(const Faces& faces) override { return Find(0, faces); }
    int MapEntry(int from, int n) override {
        const auto& t = tables_[static_cast<size_t>(from & 1)];
        if (n < 0 || n >= static_cast<int>(t.size())) return -1;
        return Find((from & 1) ^ 1, t[static_cast<size_t>(n)]);
    }
    int Count(int which) const override { return static_cast<int>(tables_[static_cast<size_t>(which & 1)].size()); }
    Faces FacesOf(int which, int n) const override {
        const auto& t = tables_[static_cast<size_t>(which & 1)];
        return n >= 0 && n < static_cast<int>(t.size()) ? t[static_cast<size_t>(n)] : Faces{};
    }
    void ClearTable(int which) override { tables_[static_cast<size_t>(which & 1)].clear(); }

  private:
    int Find(int which, const Faces& faces) {
        auto& t = tables_[static_cast<size_t>(which)];
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == faces) return static_cast<int>(i);
        t.push_back(faces);
        return static_cast<int>(t.size()) - 1;
    }
    std::array<std::vector<Faces>, 2> tables_;
};

// A context whose documents get the plain font-table service; each call makes a fresh one.
inline std::shared_ptr<Context> TestContext() {
    auto context = std::make_shared<Context>();
    context->textServices = [] { return std::make_unique<TestTextServices>(); };
    return context;
}

}  // namespace docmodel::testing
