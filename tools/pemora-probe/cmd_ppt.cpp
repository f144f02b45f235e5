// pemora-probe ppt FILE: the PowerPoint reader's own model of a file, as JSON.
#include <cstdio>

#include "platform/codepage.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_summary.h"
#include "probe.h"

namespace {

using pptimport::CPowerPointReader;
using pptimport::CPptDrawObjectCtrl;

// A shape's actions and whether it plays a sound, as JSON members (empty when it has neither).
std::string ActionMembers(const pptimport::drawObject& shape) {
    // Builds members without braces or a leading comma, so each caller adds the separator that
    // fits its place: ShapeActions always has "shape" in front, ShapeProps adds a comma only when
    // the string is not empty.
    const auto& actions = shape.ShapeInteractions();
    const bool sound = pptimport::PlaysSound(shape);
    // A shape with a sound but no actions passes this test and gives an empty "actions" list
    // followed by "sound".
    if (actions.empty() && !sound) return {};
    std::string out = "\"actions\": [";
    for (size_t i = 0; i < actions.size(); ++i)
        out += std::string(i ? ", " : "") + "{\"on\": " + (actions[i].event ? "\"over\"" : "\"click\"") +
               ", \"action\": " + std::to_string(actions[i].action) +
               ", \"jump\": " + std::to_string(actions[i].jump) +
               ", \"sound_id\": " + std::to_string(actions[i].soundId) +
               ", \"hyperlink_id\": " + std::to_string(actions[i].hyperlinkId) + "}";
    out += "]";
    if (sound) out += ", \"sound\": true";
    return out;
}

// The shapes, by their place in the shape tree, that carry actions or play a sound.
std::string ShapeActions(const CPptDrawObjectCtrl& page) {
    std::string out = "[";
    int index = 0;
    bool first = true;
    // The index counts each item, also those without a draw object or without actions, so that it
    // stays the place in the walk. If only the third item has actions, the list holds one entry
    // with "shape" 2.
    for (const pptimport::ObjectItem* item : pptimport::PageShapes(page)) {
        const pptimport::drawObject* shape = item->GetDrawObject();
        if (const std::string members = shape ? ActionMembers(*shape) : std::string(); !members.empty()) {
            out += std::string(first ? "" : ", ") + "{\"shape\": " + std::to_string(index) + ", " + members + "}";
            // The comma follows the entries written, not the index, because items may be passed
            // over before the first entry.
            first = false;
        }
        ++index;
    }
    return out + "]";
}

// Each shape's type, anchor, flips, rotation and property table; complex values as hex strings.
std::string ShapeProps(const CPptDrawObjectCtrl& page) {
    static const char* const kHex = "0123456789abcdef";
    std::string out = "[";
    bool first = true;
    for (const pptimport::ObjectItem* item : pptimport::PageShapes(page)) {
        const pptimport::drawObject* shape = item->GetDrawObject();
        // Items without a draw object are left out here, so a position in "shapeList" can be lower
        // than the "shape" number that ShapeActions gives for the same item.
        if (!shape) continue;
        out += first ? "" : ", ";
        first = false;
        const RECT& a = shape->GetAnchorRect();
        // The two flips are separate bits of one value: 1 is horizontal, 2 vertical, and 3 sets
        // both.
        out += "{\"type\": " + std::to_string(item->code) + ", \"anchor\": [" + std::to_string(a.left) + ", " +
               std::to_string(a.top) + ", " + std::to_string(a.right) + ", " + std::to_string(a.bottom) +
               "], \"flipH\": " + ((shape->GetFlip() & 1) ? "true" : "false") +
               ", \"flipV\": " + ((shape->GetFlip() & 2) ? "true" : "false") +
               ", \"rotation\": " + std::to_string(shape->GetRotation()) + ", \"props\": {";
        const auto& set = shape->GetParameterSet();
        for (size_t i = 0; i < set.Entries().size(); ++i) {
            const pptimport::OptEntry& e = set.Entries()[i];
            // The property number becomes a JSON key and so needs quotes; the opening one comes
            // with the separator.
            out += (i ? ", \"" : "\"") + std::to_string(e.Id()) + "\": ";
            // Bit 0x8000 of the id word marks a complex property. Its bytes are fetched by the
            // entry's index in this same table, not by its id, and the entry's own value is not
            // printed.
            if (e.idWord & 0x8000) {
                out += '"';
                // High half first, two digits a byte: 0x3F is written as "3f".
                for (const uint8_t byte : set.ComplexBytes(i)) out += {kHex[byte >> 4], kHex[byte & 15]};
                out += '"';
            } else {
                out += std::to_string(e.value);
            }
        }
        out += "}";
        if (const std::string members = ActionMembers(*shape); !members.empty()) out += ", " + members;
        out += "}";
    }
    return out + "]";
}

// One walk serves slides, notes and masters: the member pointer `get` picks the list, and `count`
// has to come from that same list. The transition and the shape actions are written only with
// `slides`, the property tables only with `props`.
std::string Pages(const CPowerPointReader& r, int count,
                  CPptDrawObjectCtrl* (CPowerPointReader::*get)(int32_t) const, bool props, bool slides = false) {
    std::string out = "[";
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const CPptDrawObjectCtrl* page = (r.*get)(i);
        // A page the reader does not have is skipped without a placeholder, so an entry's position
        // can differ from the page index; if page 0 is null, page 1 opens the list without a
        // comma.
        if (!page) continue;
        out += first ? "" : ", ";
        first = false;
        out += "{\"id\": " + std::to_string(page->GetPersistRef()) +
               ", \"shapes\": " + std::to_string(pptimport::CountShapes(*page)) + ", \"texts\": [";
        const auto texts = pptimport::PageTexts(*page);
        for (size_t k = 0; k < texts.size(); ++k)
            out +=
                (k ? ", " : "") + probe::JsonString(platform::FromUtf16(texts[k], platform::CodePage::Utf8));
        out += "]";
        if (slides) {
            out += ", \"transition\": {\"type\": " + std::to_string(page->transitionType) +
                   ", \"direction\": " + std::to_string(page->transitionDirection) +
                   ", \"speed\": " + std::to_string(page->transitionSpeed) + "}";
            out += ", \"shape_actions\": " + ShapeActions(*page);
        }
        if (props) out += ", \"shapeList\": " + ShapeProps(*page);
        out += "}";
    }
    return out + "]";
}

int Run(composition::Engine&, const std::vector<std::string>& args) {
    // The option counts only as the second argument and in exactly this spelling; a second
    // argument of another kind leads to the usage text.
    const bool props = args.size() == 2 && args[1] == "--props";
    if (args.size() != 1 && !props) {
        std::fprintf(stderr, "usage: pemora-probe ppt FILE [--props]\n");
        return probe::kExitUsage;
    }
    CPowerPointReader reader;
    // The open code is translated to a message number first, and that number is both printed and
    // tested: the lists are read from the reader only when it is 0.
    const int result = pptimport::MessageForOpenResult(reader.Open(args[0]));
    std::string json = "{\"result\": " + std::to_string(result);
    if (result == 0) {
        json +=
            ", \"slides\": " + Pages(reader, reader.GetSlideListCount(), &CPowerPointReader::GetSlidePage, props, true);
        json += ", \"notes\": " + Pages(reader, reader.GetNotesListCount(), &CPowerPointReader::GetNotesPage, props);
        json +=
            ", \"masters\": " + Pages(reader, reader.GetMasterListCount(), &CPowerPointReader::GetMasterPage, props);
    } else {
        // The three lists are present after a failed open too, only empty.
        json += ", \"slides\": [], \"notes\": [], \"masters\": []";
    }
    // Passed through %s because the texts of the pages may contain percent signs.
    std::printf("%s}\n", json.c_str());
    return probe::kExitOk;
}

const bool registered =
    probe::Register({"ppt", "ppt FILE [--props]",
                     "the PowerPoint reader's pages, shapes and texts (--props: each shape's properties)", Run});

}  // namespace
