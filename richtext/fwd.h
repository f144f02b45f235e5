#pragma once
// Names of the text editor, its documents and formats, for headers that pass them by pointer or
// reference only.

namespace richtext {

class ZTextEdit;
class ZTextDoc;
class ZTextContainer;
class ZTextFormatCache;
class ZTextHostView;
class ZCharFormat;
struct ZTextColour;
struct ZFontFaceSet;
class ZLanguageFontTable;
class TextContext;

}  // namespace richtext
