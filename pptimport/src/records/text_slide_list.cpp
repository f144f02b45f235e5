// The children of a slide list with text: the persist atom of each page, then its texts.
#include "pptimport/ppt_reader.h"
#include "pptimport/src/records/atoms.h"
#include "pptimport/src/records/import_trace.h"
#include "pptimport/src/records/record_cursor.h"
#include "pptimport/src/records/record_types.h"
#include "pptimport/src/records/text_trace.h"

namespace pptimport {

// A text that the store refuses (more texts than the page announced) is dropped with its atoms; the
// list and the document walk go on. Atoms shorter than their fields are passed over.
bool CPowerPointReader::ParseSlideListChild(RecordCursor& list, const RecordHeader& listHeader,
                                            int32_t& currentRef) {
    auto peek = list.PeekHeader();
    if (!peek || peek->length > list.Left() - RecordHeader::kSize) {
        NoteDamage("a record runs past the slide list");
        return false;
    }
    if (peek->type == rt::kInteractiveInfo) {
        // Only the head is taken; the container's atoms follow as members of the list.
        list.NextHeaderOnly();
        return true;
    }
    const Record r = *list.Next();
    const Bytes b = r.body;
    switch (r.header.type) {
        case rt::kSlidePersistAtom:
            if (b.size() < 16) return texts_.Reserve(-1);  // its texts have no page to go to
            currentRef = I32At(b, 0);
            pageIds_.AddEntry(currentRef, listHeader.instance, I32At(b, 12));
            return texts_.Reserve(I32At(b, 8));
        case rt::kTextHeaderAtom:
            if (b.size() < 4)
                texts_.CloseText();
            else
                texts_.NewText(currentRef, r.header.instance, I32At(b, 0));
            return true;
        case rt::kTextCharsAtom:
            if (trace_) {
                const std::u16string text = Utf16Text(b);
                TraceWideText(trace_.get(), text.data(), int64_t(text.size()));
            }
            texts_.SetText(b);
            return true;
        case rt::kTextBytesAtom:
            TraceLongText(trace_.get(), reinterpret_cast<const char*>(b.data()), int64_t(b.size()));
            texts_.SetText8(b);
            return true;
        case rt::kStyleTextPropAtom:
            texts_.SetStyleTextProp(b);
            return true;
        case rt::kTxInteractiveInfoAtom:
            if (b.size() >= 8) texts_.AddInteractionRange(I32At(b, 0), I32At(b, 4));
            return true;
        case rt::kInteractiveInfoAtom:
            if (b.size() >= 12 && U8At(b, 8) != 0) texts_.AddInteraction(ReadInteraction(b));
            return true;
        case rt::kTextSpecInfoAtom:
            return true;
        default:
            TraceLine(trace_.get(), "Unprocessed...");
            return true;
    }
}

}  // namespace pptimport
