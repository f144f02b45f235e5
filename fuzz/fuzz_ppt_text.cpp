// The text-atom readers of the PowerPoint import on arbitrary bytes: style runs over a master style,
// bullet extensions, a shape's client text box and the document walk of slide lists.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pptimport/draw_object.h"
#include "pptimport/ppt_page.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_text.h"
#include "pptimport/src/records/record_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    using namespace pptimport;

    CPptStyleCtrl styles;
    styles.AddStyle(1, bytes);
    CTextboxStr text;
    text.SetText(bytes.first(std::min<size_t>(size, 64)));
    text.masterStyle = styles.FindStyle(1);
    text.ParseStyleTextProp(bytes);
    for (int32_t pos : {0, 1, 7, 1000}) (void)text.FindStyleCharInfo(pos);

    TextExtensionList runs, levels;
    ReadPP9Records(bytes, runs, 0);
    ReadPP9Records(bytes, levels, 1);

    CPowerPointReader reader;
    RecordCursor cursor(bytes);
    while (!cursor.AtEnd() && reader.ParseDocumentContainer(cursor, nullptr)) {
    }
    CPptDrawObjectCtrl page(reader, 0, 0);
    auto shape = CreateShapeObject(1);
    shape->SetClientTextbox(bytes, page, 0);
    int32_t level = 0, count = 0;
    (void)shape->FindTextRun(3, level, count);
    return 0;
}
