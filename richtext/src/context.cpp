/*
 * Holds the font state that several text objects share: default face names, the alternate lists,
 * the installed-font list and one shared container. Costly parts are built on first request and
 * kept until freed, after which the next request builds them anew.
 */
#include "richtext/context.h"

#include "platform/codepage.h"
#include "richtext/text_container.h"

namespace richtext {

using platform::CodePage;

TextContext::TextContext() {
    static const std::string kDefaultFace = platform::FromUtf16(u"굴림", CodePage::Ansi);
    static const std::string kAlternates = platform::FromUtf16(u"바탕,토브렐바탕,토브렐돋움", CodePage::Ansi);
    static const std::string kLatinAlternates = platform::FromUtf16(u"Arial,토브렐바탕,토브렐돋움", CodePage::Ansi);
    defaultFaceAnsi = kDefaultFace;
    alterFontList = kAlternates;
    alterFontListEng = kLatinAlternates;
}

TextContext::~TextContext() = default;

ZFontList& TextContext::BuildFontList() {
    // The list gets the address of this context's generation counter, the one FreeFonts advances.
    if (!fontList_) fontList_ = std::make_unique<ZFontList>(&generation_);
    if (!fontList_->built()) fontList_->BuildFromNames(platform::ListFaces(), platform::DescribeFace);
    return *fontList_;
}

const std::string& TextContext::DefaultKoreanFaceUtf8() {
    // Converted on first use and then kept; while defaultFaceAnsi is empty nothing is stored, so a
    // later call tries again.
    if (defaultKoreanFaceUtf8_.empty() && !defaultFaceAnsi.empty())
        defaultKoreanFaceUtf8_ = platform::FromUtf16(platform::ToUtf16(defaultFaceAnsi, CodePage::Ansi), CodePage::Utf8);
    return defaultKoreanFaceUtf8_;
}

void TextContext::FreeFonts() {
    // Tables compare this number with the one their resolved faces were found under, so advancing
    // it makes them discard those answers.
    ++generation_;
    koreanAlternates.clear();
    latinAlternates.clear();
    fontList_.reset();
    coverage.Clear();
}

ZTextContainer& TextContext::SharedContainer() {
    if (!shared_) {
        shared_ = std::make_unique<ZTextContainer>(nullptr, nullptr);
        // The undo hooks are handed over only here, at creation.
        shared_->editor().undoSeams = undo;
    }
    return *shared_;
}

void TextContext::FreeSharedContainer() {
    shared_.reset();
}

}  // namespace richtext
