#pragma once
// The line-oriented XML writer and tag reader of the text storage form and the clipboard: one tag or
// text line per output line, indented by depth; reading pulls one tag at a time.
#include <array>
#include <string>
#include <vector>

#include "base/karchive.h"

namespace richtext {

class CXMLFormatter {
  public:
    static constexpr int kMaxDepth = 30;
    CXMLFormatter(base::KArchive& ar, int streamEncoding, int callerEncoding);
    virtual ~CXMLFormatter() = default;
    bool IsStoring() const { return storing_; }
    int depth() const { return depth_; }

    void WriteLine(const std::string& text);
    void WriteText(const std::u16string& text);
    // False (nothing written) past the depth limit.
    bool StartElement(const std::string& name, const std::string* attributes);
    void EndElement();
    void WriteEmptyElement(const std::string& name, const std::string* attributes);
    void WriteEmptyElementFromString(const std::string& name, const std::string& attributes);

    bool ReadTag(std::string& tag, std::string* before);
    bool ReadToken(std::u16string& tag, std::u16string* before);
    // Skips the rest of an element whose start tag was just read; false when the input ends first.
    bool ReadElementBody(const std::string& tagRest, const std::string& name);

  private:
    void Indent();
    bool FillLine();
    static size_t FindTagEnd(const std::u16string& s, size_t firstClose);

    base::KArchive& ar_;
    int depth_ = 0;
    bool storing_;
    bool ended_ = false;
    std::u16string pending_;
    std::array<std::string, kMaxDepth> names_;
};

class CXMLVelmarFormatter : public CXMLFormatter {
  public:
    explicit CXMLVelmarFormatter(base::KArchive& ar) : CXMLFormatter(ar, 1, 1) {}
};

std::string AppendXmlAttribute(const std::string& name, const std::string& value);
std::string AppendXmlIntAttribute(const std::string& name, int32_t value);
std::u16string WriteXmlCData(const std::u16string& text);
// Items "name=value" (quotes removed, the five entities unescaped); the rest stays in `text`.
int ParseXmlAttributes(std::vector<std::string>& out, std::string& text);
bool IsXmlCommentTag(const std::string& tag);
bool IsXmlCommentTagW(const std::u16string& tag);
bool IsXmlEndTagOf(const std::string& tag, const std::string& name);
bool ReadXmlCData(std::u16string& tag, std::u16string& text);
std::string FirstToken(const std::string& s);

}  // namespace richtext
