#pragma once
// What the document model needs of the rich-text engine: a live text container that an object may
// own, and the per-document format pool with its language font tables. The engine supplies both; the
// document makes and frees its tables and pool with itself.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace docmodel {

// A live text held by a text box while it is edited. Owners destroy it through this interface.
class ZTextContainer {
  public:
    virtual ~ZTextContainer() = default;
    // Writes the text's storage form (UTF-8 XML); false when the container has nothing to give.
    virtual bool SaveXml(std::string& out) const = 0;
};

// The document's two language font tables (0: the working table that character formats index,
// 1: the file's table filled from its stored entries) and its character-format pool. The text engine
// makes them for each document through the maker in the document's context; without one a document
// has none and every font index is 0.
class DocTextServices {
  public:
    virtual ~DocTextServices() = default;
    // Index in table `which` of the entry parsed from an entry text ("kr=굴림,en=Arial"); an equal
    // entry is not added twice.
    virtual int AddEntryText(int which, const std::u16string& entry) = 0;
    // Index in the working table of the entry holding these UTF-8 faces for the language bits 8, 1
    // and 2 (empty faces are left out).
    virtual int AddFaces(const std::array<std::string, 3>& facesUtf8) = 0;
    // Entry n of table `from` found or added in the other table; -1 when `from` has no entry n.
    virtual int MapEntry(int from, int n) = 0;
    virtual int Count(int which) const = 0;
    // UTF-8 faces of entry n of table `which` for the language bits 8, 1 and 2; empty where the entry
    // has none (all empty when there is no entry n).
    virtual std::array<std::string, 3> FacesOf(int which, int n) const = 0;
    // Empties table `which` (the file's table, before a file is read into the document).
    virtual void ClearTable(int which) = 0;
};


}  // namespace docmodel
