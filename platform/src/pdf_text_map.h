#pragma once
// Private: searchable text in printed PDF files. The toolkit's PDF writer maps each glyph it embeds back
// to the lowest character code that shows that glyph, so a space can come out as U+0001 and an
// ideograph as its radical's compatibility code. Printing draws its texts as runs of positioned
// glyphs, notes which codes the writer would pick wrongly, and mends the files' character maps at the
// end of the job.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>

namespace platform {

struct SurfaceImpl;

// Draws `text` with `font`, each character (a surrogate pair counts as one) with its glyphs at its own
// origin on the baseline (one origin per character), as one glyph run per font the text falls back
// to. The codes the writer would map wrongly go to the surface's job.
void DrawPrintedText(QPainter& painter, SurfaceImpl& surface, const QFont& font, const QString& text,
                     const std::vector<QPointF>& origins);

// Notes the wrong codes of `text` drawn with `font` on the surface's job (text the toolkit lays out).
void NoteDrawnText(SurfaceImpl& surface, const QFont& font, const QString& text);

// Rewrites the character maps of the PDF file at `path` (an appended update), replacing each wrong code
// by the character drawn. False when the file cannot be read or written; a file that needs nothing
// is left as it is.
bool MendTextMaps(const std::string& path, const std::map<char16_t, char32_t>& drawn);

// Keeps a part's wrong codes beside its file (`part` + ".text") for JoinPrintedParts.
bool SavePartTextMap(const std::filesystem::path& part, const std::map<char16_t, char32_t>& drawn);

}  // namespace platform
