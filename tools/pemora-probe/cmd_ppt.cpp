// pemora-probe ppt FILE: the PowerPoint reader's own model of a file, as JSON.
#include <cstdio>

#include "platform/codepage.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_summary.h"
#include "probe.h"

namespace {

using pptimport::CPowerPointReader;
using pptimport::CPptDrawObjectCtrl;

// The shapes, by their place in the shape tree, that carry actions or play a sound.
std::string ShapeActions(const CPptDrawObjectCtrl& page) {
    std::string out = "[";
    int index = 0;
    bool first = true;
    pptimport::ForEachPageShape(page, [&](const pptimport::drawObject* shape) {
        const bool sound = shape && pptimport::PlaysSound(*shape);
        if (shape && (!shape->ShapeInteractions().empty() || sound)) {
            const auto& actions = shape->ShapeInteractions();
            out += std::string(first ? "" : ", ") + "{\"shape\": " + std::to_string(index) + ", \"actions\": [";
            first = false;
            for (size_t i = 0; i < actions.size(); ++i)
                out += std::string(i ? ", " : "") + "{\"on\": " + (actions[i].event ? "\"over\"" : "\"click\"") +
                       ", \"action\": " + std::to_string(actions[i].action) +
                       ", \"jump\": " + std::to_string(actions[i].jump) +
                       ", \"sound_id\": " + std::to_string(actions[i].soundId) +
                       ", \"hyperlink_id\": " + std::to_string(actions[i].hyperlinkId) + "}";
            out += "]";
            if (sound) out += ", \"sound\": true";
            out += "}";
        }
        ++index;
    });
    return out + "]";
}

std::string Pages(const CPowerPointReader& r, int count,
                  CPptDrawObjectCtrl* (CPowerPointReader::*get)(int32_t) const, bool slides = false) {
    std::string out = "[";
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const CPptDrawObjectCtrl* page = (r.*get)(i);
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
        out += "}";
    }
    return out + "]";
}

int Run(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: pemora-probe ppt FILE\n");
        return probe::kExitUsage;
    }
    CPowerPointReader reader;
    const int result = pptimport::MessageForOpenResult(reader.Open(args[0]));
    std::string json = "{\"result\": " + std::to_string(result);
    if (result == 0) {
        json +=
            ", \"slides\": " + Pages(reader, reader.GetSlideListCount(), &CPowerPointReader::GetSlidePage, true);
        json += ", \"notes\": " + Pages(reader, reader.GetNotesListCount(), &CPowerPointReader::GetNotesPage);
        json +=
            ", \"masters\": " + Pages(reader, reader.GetMasterListCount(), &CPowerPointReader::GetMasterPage);
    } else {
        json += ", \"slides\": [], \"notes\": [], \"masters\": []";
    }
    std::printf("%s}\n", json.c_str());
    return probe::kExitOk;
}

const bool registered =
    probe::Register({"ppt", "ppt FILE", "the PowerPoint reader's pages, shapes and texts", Run});

}  // namespace
