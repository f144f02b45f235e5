// Field codes in slide texts: the field list of the page being drawn, header and footer records, and
// the built-in date and time patterns.
#include <algorithm>
#include <array>
#include <span>

#include "docmodel/context.h"
#include "docmodel/velmar_doc.h"
#include "platform/services.h"

namespace docmodel {

namespace {

// labelType selects the row of kAmPm and kWeekdays, and type 3 also turns off zero padding. Of the
// era values, 2 is the one that changes a number: it shifts the year.
struct DatePattern {
    uint16_t labelType;
    uint16_t era;  // 0 plain, 1 lunar mark in the text, 2 Dangun era
    const char16_t* text;
};

// The position in a table is part of the field code, so "KDT3" means the third entry here.
// Inserting or reordering entries would change what codes already used in texts expand to.
constexpr DatePattern kSet0[] = {
    {0, 0, u"YYYY년 M월 D일"},
    {0, 0, u"YYYY. MM. DD."},
    {0, 0, u"YYYY-MM-DD"},
    {0, 0, u"YYYY/MM/DD"},
    {0, 0, u"YYYY년 M월 D일 DAY요일"},
    {0, 0, u"YYYY년 M월 D일 (DAY)"},
    {0, 0, u"YYYY년 M월 D일 (DAY) HH:HM"},
    {0, 0, u"YYYY년 M월 D일 (DAY) AP HH:HM"},
    {0, 0, u"YYYY년 M월 D일 AP HH:HM"},
    {0, 0, u"YYYY. MM. DD. (DAY) HH:HM"},
    {0, 0, u"YYYY. MM. DD. (DAY) AP HH:HM"},
    {0, 0, u"YYYY. MM. DD. HH:HM"},
    {0, 0, u"YYYY/MM/DD (DAY) HH:HM"},
    {0, 0, u"YYYY/MM/DD (DAY) AP HH:HM"},
    {0, 0, u"YYYY/MM/DD HH:HM"},
    {0, 2, u"단기YYYY년 M월 D일"},
    {0, 2, u"단기YYYY년 M월 D일 DAY요일 HH:HM"},
    {0, 2, u"단기YYYY년 M월 D일 (DAY) AP HH:HM"},
};
constexpr DatePattern kSet1[] = {
    {0, 1, u"YYYY년 M월 D일(음)"},
    {0, 1, u"YYYY. MM. DD. (음)"},
    {0, 1, u"YYYY/MM/DD (음)"},
    {0, 1, u"YYYY년 M월 D일(음) DAY요일"},
    {0, 1, u"YYYY년 M월 D일(음) DAY요일 HH:HM"},
    {0, 1, u"YYYY년 M월 D일(음) DAY요일 AP HH:HM"},
    {0, 1, u"YYYY년 M월 D일(음) HH시 HM분"},
    {0, 1, u"YYYY년 M월 D일(음) HH:HM"},
    {0, 1, u"YYYY년 M월 D일(음) AP HH:HM"},
    {0, 1, u"YYYY. MM. DD. (음) HH:HM"},
    {0, 1, u"YYYY/MM/DD (음) HH:HM"},
};
constexpr DatePattern kSet2[] = {
    {1, 0, u"YYYY年 M月 D日"},
    {1, 0, u"YYYY年 M月 D日 DAY曜日"},
    {1, 0, u"YYYY年 M月 D日 (DAY)"},
    {1, 0, u"YYYY年 M月 D日 (DAY) HH:HM"},
    {1, 0, u"YYYY年 M月 D日 (DAY) AP HH:HM"},
    {1, 0, u"YYYY年 M月 D日 AP HH:HM"},
    {1, 0, u"YYYY. MM. DD. (DAY) HH:HM"},
    {1, 0, u"YYYY. MM. DD. (DAY) AP HH:HM"},
    {1, 0, u"YYYY/MM/DD. (DAY) HH:HM"},
    {1, 0, u"YYYY/MM/DD. (DAY) AP HH:HM"},
    {1, 2, u"檀紀 YYYY年 M月 D日"},
    {1, 2, u"檀紀 YYYY年 M月 D日 DAY曜日 HH:HM"},
    {1, 2, u"檀紀 YYYY年 M月 D日 (DAY) AP HH:HM"},
};
constexpr DatePattern kSet3[] = {
    {1, 1, u"YYYY年 M月 D日(陰)"},
    {1, 1, u"YYYY. MM. DD. (陰)"},
    {1, 1, u"YYYY/MM/DD (陰)"},
    {1, 1, u"YYYY年 M月 D日(陰) DAY요일"},
    {1, 1, u"YYYY年 M月 D日(陰) DAY요일 HH:HM"},
    {1, 1, u"YYYY年 M月 D日(陰) DAY요일 AP HH:HM"},
    {1, 1, u"YYYY年 M月 D日(陰) HH시 HM분"},
    {1, 1, u"YYYY年 M月 D日(陰) HH:HM"},
    {1, 1, u"YYYY年 M月 D日(陰) AP HH:HM"},
    {1, 1, u"YYYY. MM. DD. (陰) HH:HM"},
    {1, 1, u"YYYY/MM/DD (陰) HH:HM"},
};
// AP follows the time in these patterns, yet the hour still comes out in twelve-hour form because
// kTokens fills AP before HH.
constexpr DatePattern kSet4[] = {
    {2, 0, u"M/D/YY"},
    {2, 0, u"M/D/YY HH:HM AP"},
    {2, 0, u"M/D/YY HH:HM:SS AP"},
    {2, 0, u"D-SMM-YY"},
    {2, 0, u"D-SMM-YY HH:HM"},
    {2, 0, u"D-SMM-YY HH:HM AP"},
    {2, 0, u"DAY, FMM DD, YYYY"},
    {2, 0, u"D FMM YYYY"},
    {2, 0, u"FMM D, YYYY"},
    {2, 0, u"FMM YYYY"},
    {2, 0, u"SMM-YYYY"},
    {2, 0, u"HH:HM"},
    {2, 0, u"HH:HM:SS"},
    {2, 0, u"HH:HM AP"},
    {2, 0, u"HH:HM:SS AP"},
};
constexpr DatePattern kSet5[] = {
    {3, 0, u"YYYY. M. D"},
    {3, 0, u"YYYY- M- D (DAY)"},
    {3, 0, u"YYYY/ M/ D (DAY) HH:HM"},
    {3, 0, u"YYYY. M. D. (DAY) AP HH:HM"},
    {3, 0, u"YYYY. M. D. AP HH:HM"},
    {3, 0, u"YYYY. MM. DD. (DAY) HH:HM"},
    {3, 0, u"YYYY. MM. DD. (DAY) AP HH:HM"},
    {3, 0, u"YYYY/MM/DD. (DAY) HH:HM"},
    {3, 0, u"YYYY/MM/DD. (DAY) AP HH:HM"},
};
// kSets and kPrefixes run in parallel: the index of a matching prefix is used directly as the set
// number, so both must keep the same order.
constexpr std::array<std::span<const DatePattern>, 6> kSets = {kSet0, kSet1, kSet2, kSet3, kSet4, kSet5};
constexpr std::array<const char16_t*, 6> kPrefixes = {u"KDT", u"KLDT", u"HDT", u"HLDT", u"EDT", u"ADT"};

constexpr const char16_t* kAmPm[4][2] = {
    {u"오전", u"오후"}, {u"午前", u"午後"}, {u"AM", u"PM"}, {u"ق.ظ", u"ب.ظ"}};
// Rows follow labelType and the days start at Sunday, matching a dayOfWeek of 0.
constexpr const char16_t* kWeekdays[4][7] = {
    {u"일", u"월", u"화", u"수", u"목", u"금", u"토"},
    {u"日", u"月", u"火", u"水", u"木", u"金", u"土"},
    {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
    {u"الأحد", u"الاثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجمعة", u"السبت"}};
// The first three letters double as the short month name for SMM.
constexpr const char16_t* kMonths[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                         u"July",    u"August",   u"September", u"October", u"November", u"December"};

// The tokens of a pattern, filled in from the clock in this order. Within a group only the first token
// the pattern holds is filled in; "M" does not count right after "H" (that is "HM", the minutes).
enum class Piece { Year, Year2, MonthName, MonthShort, Month2, Month, Day2, Day, AmPm, Hour, Minute, Second, Weekday };
struct Token {
    int group;
    const char16_t* text;
    Piece piece;
    bool notAfterH = false;
};
// Order matters here. Longer tokens precede the shorter ones they contain, or "MM" would be taken
// for two "M"; AP precedes HH to settle the hour form; entries of one group must stay adjacent. D
// is looked up before DAY, so a pattern that opens with DAY has to use DD for the day.
constexpr Token kTokens[] = {
    {0, u"YYYY", Piece::Year},      {0, u"YY", Piece::Year2},
    {1, u"FMM", Piece::MonthName},  {1, u"SMM", Piece::MonthShort}, {1, u"MM", Piece::Month2},
    {1, u"M", Piece::Month, true},  {2, u"DD", Piece::Day2},        {2, u"D", Piece::Day},
    {3, u"AP", Piece::AmPm},        {4, u"HH", Piece::Hour},        {5, u"HM", Piece::Minute},
    {6, u"SS", Piece::Second},      {7, u"DAY", Piece::Weekday},
};

std::u16string Number(int v, bool twoDigits) {
    std::string digits = std::to_string(v);
    // Only 0 to 9 gain a zero: 7 becomes "07", while 12 and negative values stay as they are.
    if (twoDigits && v >= 0 && v < 10) digits.insert(digits.begin(), '0');
    return std::u16string(digits.begin(), digits.end());
}

// A pattern being filled in: pieces of pattern text and of substituted text, so that a token is
// never found inside what was already put in.
class PatternText {
  public:
    explicit PatternText(std::u16string text) { parts_.push_back({std::move(text), false}); }

    bool Has(std::u16string_view token, bool notAfterH = false) const {
        size_t part, at;
        return Find(token, notAfterH, part, at);
    }
    // Replaces the first occurrence; false when there is none.
    bool Replace(std::u16string_view token, const std::u16string& value, bool notAfterH = false) {
        size_t part, at;
        if (!Find(token, notAfterH, part, at)) return false;
        Part& p = parts_[part];
        // The tail is copied out before the text is cut at the token. Replacing YYYY in "YYYY/MM"
        // leaves an empty head, the finished value and the tail "/MM". The reference p must not be
        // used after the insert, which can move the parts in memory.
        Part tail{p.text.substr(at + token.size()), false};
        p.text.resize(at);
        parts_.insert(parts_.begin() + static_cast<std::ptrdiff_t>(part) + 1, {{value, true}, std::move(tail)});
        return true;
    }
    std::u16string Text() const {
        std::u16string out;
        for (const auto& p : parts_) out += p.text;
        return out;
    }

  private:
    struct Part {
        std::u16string text;
        bool done;
    };
    // On success, part and at locate the first match outside finished text; on failure they hold
    // nothing useful. A token split across two parts is not found.
    bool Find(std::u16string_view token, bool notAfterH, size_t& part, size_t& at) const {
        for (part = 0; part < parts_.size(); ++part) {
            if (parts_[part].done) continue;
            const std::u16string& t = parts_[part].text;
            for (at = t.find(token); at != std::u16string::npos; at = t.find(token, at + 1))
                if (!notAfterH || at == 0 || t[at - 1] != u'H') return true;
        }
        return false;
    }
    std::vector<Part> parts_;
};

std::u16string Trim(std::u16string_view s) {
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return std::u16string(s);
}

// The comparison is exact, including case. A name listed here is looked up in the field list and
// is not tried as a date code.
bool IsFieldName(std::u16string_view name) {
    static constexpr const char16_t* kNames[] = {
        u"Header",   u"Footer", u"SlideNumber", u"DateTime",   u"UserName", u"AdminName",
        u"CompanyName", u"DivisionName", u"FileName", u"Title", u"Subject", u"AuthorName",
        u"DepName",  u"UserDepName", u"UserCompany", u"Slide/Number"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char16_t* n) { return name == n; });
}

bool IsKnownDateCode(std::u16string_view code, const DocEnvironment* env) {
    // Without an environment, or with an empty list of codes, every code is let through to the
    // pattern tables.
    if (!env || env->dateFieldCodes.empty()) return true;
    const auto& codes = env->dateFieldCodes;
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The settings' expansion of a date code ("KDT3": set 0, pattern 2); empty when it is none.
std::u16string ExpandDateTimeField(std::u16string_view code, const DocEnvironment* env) {
    if (!IsKnownDateCode(code, env)) return {};
    for (size_t set = 0; set < kPrefixes.size(); ++set) {
        const std::u16string_view prefix = kPrefixes[set];
        // None of the prefixes is the beginning of another, so the order of these tests does not
        // affect the result.
        if (code.substr(0, prefix.size()) != prefix) continue;
        const std::u16string_view digits = code.substr(prefix.size());
        // Four digits at most keep n below 10000, so the sum cannot overflow.
        if (digits.empty() || digits.size() > 4) return {};
        int n = 0;
        for (char16_t c : digits) {
            if (c < u'0' || c > u'9') return {};
            n = n * 10 + (c - u'0');
        }
        // Codes count from 1 and tables from 0: "KDT3" asks for index 2. "KDT0" gives -1, which
        // FormatDateTimeField answers with an empty string.
        return FormatDateTimeField(static_cast<int>(set), n - 1);
    }
    return {};
}

void Add(WStringPairList& list, const char16_t* name, const std::u16string& value, int& count) {
    list.SetAt(KWString(name), KWString(std::u16string_view(value)));
    // Counts values set, not distinct names, so replacing an existing entry raises the count too.
    ++count;
}

}  // namespace

// Fills the pattern from the current local time. An unknown set or index yields an empty string,
// which callers take as no date.
std::u16string FormatDateTimeField(int set, int index) {
    if (set < 0 || set >= static_cast<int>(kSets.size())) return {};
    const auto patterns = kSets[static_cast<size_t>(set)];
    if (index < 0 || index >= static_cast<int>(patterns.size())) return {};
    const DatePattern& entry = patterns[static_cast<size_t>(index)];
    const platform::CalendarTime now = platform::Services::Current().Time().LocalNow();
    const int type = std::min<int>(entry.labelType, 3);
    const bool pad = type != 3;
    // Era 2 counts years from 2333 BC, so 2024 is shown as 4357.
    const int year = now.year + (entry.era == 2 ? 2333 : 0);
    // The clamp keeps the lookup in kMonths within its twelve entries.
    const int month = std::clamp(now.month, 1, 12);
    PatternText t(Trim(entry.text));

    const std::u16string name = kMonths[month - 1];
    bool twelveHour = false;  // set once "AP" is filled in
    auto value = [&](Piece piece) -> std::u16string {
        switch (piece) {
            case Piece::Year: return Number(year, false);
            case Piece::Year2: return Number(year % 100, true);
            case Piece::MonthName: return name;
            case Piece::MonthShort: return name.substr(0, 3);
            case Piece::Month2: return Number(month, pad);
            case Piece::Month: return Number(month, false);
            case Piece::Day2: return Number(now.day, pad);
            case Piece::Day: return Number(now.day, false);
            // Besides returning the label this switches the hour, filled in later, to twelve-hour
            // form: hour 15 becomes 3 with AP in the pattern and stays 15 without it.
            case Piece::AmPm: twelveHour = true; return kAmPm[type][now.hour < 13 ? 0 : 1];
            case Piece::Hour: return Number(twelveHour && now.hour > 12 ? now.hour - 12 : now.hour, false);
            case Piece::Minute: return Number(now.minute, false);
            case Piece::Second: return Number(now.second, false);
            case Piece::Weekday: return kWeekdays[type][std::clamp(now.dayOfWeek, 0, 6)];
        }
        return {};
    };
    int filled = -1;
    for (const Token& token : kTokens)
        if (token.group != filled && t.Has(token.text, token.notAfterH)) {
            t.Replace(token.text, value(token.piece), token.notAfterH);
            filled = token.group;
        }
    return t.Text();
}

int AddHeaderFooterFields(WStringPairList& list, const HeaderFooterRecord& record, int number) {
    // The record's fixed part holds little-endian 16-bit values: flags at byte 0, pattern index at
    // 4 and pattern set at 6. Bytes 0x03, 0x01 read as flags 0x0103, which turns on the header and
    // a date taken from a pattern.
    const uint16_t flags = static_cast<uint16_t>(record.plain[0] | record.plain[1] << 8);
    const int index = record.plain[4] | record.plain[5] << 8;
    const int set = record.plain[6] | record.plain[7] << 8;
    int count = 0;
    if ((flags & 0x0001) && !record.texts[0].empty()) Add(list, u"Header", record.texts[0], count);
    if ((flags & 0x0008) && !record.texts[1].empty()) Add(list, u"Footer", record.texts[1], count);
    if (flags & 0x0002) {
        // With bit 0x0100 the date is made from the clock on each call; without it the stored text
        // is used. The index counts from 0 here, so set 0 with index 2 gives the same pattern as
        // the code "KDT3".
        const std::u16string date = (flags & 0x0100) ? FormatDateTimeField(set, index) : record.texts[2];
        if (!date.empty()) Add(list, u"DateTime", date, count);
    }
    if (flags & 0x0004) Add(list, u"SlideNumber", Number(number, false), count);
    return count;
}

int CVelmarDoc::AddDocumentFields(WStringPairList& list) { return AddDocumentFields(list, slides_.current); }

int CVelmarDoc::AddDocumentFields(WStringPairList& list, int slide) {
    const DocEnvironment& env = context_->environment;
    int count = 0;
    const std::pair<const char16_t*, const std::u16string*> texts[] = {
        {u"UserName", &env.userName},   {u"UserCompany", &env.userCompany}, {u"UserDepName", &env.userDepartment},
        {u"FileName", &view_.fileName}, {u"Subject", &info_.subject},       {u"Title", &info_.title},
        {u"AuthorName", &info_.author}, {u"CompanyName", &info_.company},   {u"DepName", &info_.department}};
    // Empty values are left out, so their names are not set by this call.
    for (const auto& [name, value] : texts)
        if (!value->empty()) Add(list, name, *value, count);
    // slide counts from 0, so slide 2 in a document that starts numbering at 1 is shown as 3. A
    // slide that does not exist gets no number.
    if (slides_.at(slide)) Add(list, u"Slide/Number", Number(slide + firstSlideNumber_, false), count);
    if (!env.userFields.empty()) {
        // User fields come last so that they replace built-in ones of the same name. From then on
        // the count is the size of the whole list, including entries that were there before the
        // call.
        for (const auto& [name, value] : env.userFields)
            list.SetAt(KWString(std::u16string_view(name)), KWString(std::u16string_view(value)));
        count = list.GetCount();
    }
    return count;
}

int CVelmarDoc::BuildPageKindFields(int pageKind, int number, WStringPairList& out) {
    // The header and footer come from the first slide or from the master of the given kind,
    // whereas AddDocumentFields below works with the current slide.
    const PageRecord* page =
        pageKind == kSlidePage ? slides_.at(0) : masters_.at(FindMasterPageIndex(pageKind, 0));
    if (page && page->headerFooter) AddHeaderFooterFields(out, *page->headerFooter, number);
    AddDocumentFields(out);
    return out.GetCount() > 0 ? 1 : 0;
}

// Rebuilds the list that ExpandField reads, so it has to run again after the current slide or its
// header and footer change. With off set the list stays empty and codes are shown unexpanded.
int CVelmarDoc::BuildCurrentPageFields(bool off) {
    fieldsOff_ = off;
    fields_.Destroy();
    if (off) return 0;
    return BuildSlideFields(slides_.current, fields_);
}

int CVelmarDoc::BuildSlideFields(int slide, WStringPairList& out) {
    const PageRecord* page = slides_.at(slide);
    // The page's header and footer go in before the document fields, so a user field with the same
    // name takes precedence.
    if (page && page->headerFooter) AddHeaderFooterFields(out, *page->headerFooter, slide + firstSlideNumber_);
    AddDocumentFields(out, slide);
    return out.GetCount() > 0 ? 1 : 0;
}

std::u16string CVelmarDoc::ExpandField(std::u16string_view code) const {
    if (fieldsOff_) return std::u16string(code);
    return ExpandField(code, fields_, &context_->environment);
}

std::u16string CVelmarDoc::ExpandField(std::u16string_view code, const WStringPairList& fields,
                                       const DocEnvironment* env) {
    // A code carries two characters of delimiter at each end, so four or fewer leave no name: an
    // eight-character code around "KDT3" gives substr(2, 4).
    if (code.size() <= 4) return std::u16string(code);
    const std::u16string_view name = code.substr(2, code.size() - 4);
    // A known name is replaced by whatever the list gives for it, with no return to the raw code.
    // Anything else is tried as a date code and comes back unchanged when it is none.
    if (IsFieldName(name)) return std::u16string(fields.Lookup(KWString(name)).View());
    std::u16string date = ExpandDateTimeField(name, env);
    return date.empty() ? std::u16string(code) : date;
}

int CVelmarDoc::SetHeaderFooter(PageRecord* page, const HeaderFooterRecord* record) {
    if (!page) return 0;
    const uint16_t flags = record ? static_cast<uint16_t>(record->plain[0] | record->plain[1] << 8) : 0;
    // Keeps a record only if it shows a header, date, slide number or footer; bit 0x0100 alone is
    // not enough. A null record gives flags 0 and clears the page, so the dereference below is not
    // reached with null.
    if (flags & 0x000F)
        page->headerFooter = *record;
    else
        page->headerFooter.reset();
    return 1;
}

}  // namespace docmodel
