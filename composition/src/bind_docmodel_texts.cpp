// The document's text-side services: today's date from the platform clock, the field list of the
// slide being shown, and the font a placeholder kind takes from its text style.
#include "composition/src/binders.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/velmar_doc.h"
#include "platform/services.h"

namespace composition::detail {

namespace {

std::u16string TodayFromClock() {
    const platform::CalendarTime now = platform::Services::Current().Time().LocalNow();
    const std::string text =
        std::to_string(now.year) + "-" + std::to_string(now.month) + "-" + std::to_string(now.day);
    return std::u16string(text.begin(), text.end());
}

int PlaceholderFont(docmodel::CVelmarDoc& doc, int placeholderKind) {
    int subtitle = 0;
    const docmodel::TextStyleRecord* style = doc.FindStyleEntry(placeholderKind, 0, false, nullptr, false, subtitle);
    return style ? style->fontIndex : -1;
}

// Kept so that unbinding gives back exactly what was there.
docmodel::DocHooks saved;

}  // namespace

void BindDocmodelTexts(const RootOptions&) {
    docmodel::DocHooks& hooks = docmodel::Hooks();
    saved = hooks;
    hooks.todayString = TodayFromClock;
    hooks.buildPageFields = [](docmodel::CVelmarDoc& doc, docmodel::PageRecord&) { doc.BuildCurrentPageFields(false); };
    hooks.placeholderFontIndex = PlaceholderFont;
}

void UnbindDocmodelTexts() {
    docmodel::DocHooks& hooks = docmodel::Hooks();
    hooks.todayString = saved.todayString;
    hooks.buildPageFields = saved.buildPageFields;
    hooks.placeholderFontIndex = saved.placeholderFontIndex;
}

void ReportDocmodelTexts(std::vector<SeamState>& out) {
    const docmodel::DocHooks& hooks = docmodel::Hooks();
    out.push_back({"docmodel.todayString", hooks.todayString.target<std::u16string (*)()>() != nullptr &&
                                               *hooks.todayString.target<std::u16string (*)()>() == TodayFromClock});
    out.push_back({"docmodel.buildPageFields", static_cast<bool>(hooks.buildPageFields)});
    out.push_back({"docmodel.placeholderFontIndex",
                   hooks.placeholderFontIndex.target<int (*)(docmodel::CVelmarDoc&, int)>() != nullptr});
}

}  // namespace composition::detail
