// pemora-probe open FILE: what the document's open routine read, as JSON.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "base/karchive.h"
#include "base/kfile.h"
#include <map>
#include <optional>

#include "composition/root.h"
#include "docmodel/native_reader.h"
#include "docmodel/records.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_reader.h"
#include "probe.h"

namespace {

using docmodel::ObjectChain;

// The texts the converter handed over, by object.
struct TextRecorder final : pptimport::PptTextSink {
    std::map<const docmodel::ObjectRecord*, std::u16string> texts;
    void Store(docmodel::ObjectRecord& obj, pptimport::PptConvertedText text) override {
        texts[&obj] = text.PlainText();
    }
};
const TextRecorder* recorder = nullptr;

std::string Utf8(const std::u16string& s);

std::string Objects(const ObjectChain& chain) {
    std::string out = "[";
    for (size_t i = 0; i < chain.size(); ++i) {
        const auto& o = *chain[i];
        if (i) out += ", ";
        out += "{\"kind\": " + std::to_string(o.kind) + ", \"frame\": [" + std::to_string(o.frame.left) +
               ", " + std::to_string(o.frame.top) + ", " + std::to_string(o.frame.right) + ", " +
               std::to_string(o.frame.bottom) + "]";
        if (recorder)
            if (auto it = recorder->texts.find(&o); it != recorder->texts.end())
                out += ", \"text\": " + probe::JsonString(Utf8(it->second));
        if (const ObjectChain* members = docmodel::GroupMembers(o))
            out += ", \"children\": " + Objects(*members);
        out += "}";
    }
    return out + "]";
}

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: pemora-probe open FILE\n");
        return probe::kExitUsage;
    }
    std::string ext = std::filesystem::path(args[0]).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool ppt = ext == ".ppt" || ext == ".pps" || ext == ".pot";
    // The engine is bound before the document is made, so that the document gets its text services.
    std::optional<composition::EngineRoot> root;
    if (ppt) root.emplace();
    docmodel::CVelmarDoc doc;
    int result = 0;
    TextRecorder texts;
    if (ppt) {
        pptimport::PptTextSink* before = pptimport::CurrentPptTextSink();
        pptimport::CurrentPptTextSink() = &texts;
        const int converted = doc.ImportPowerPoint(platform::ToUtf16(args[0], platform::CodePage::Utf8), 0, nullptr);
        pptimport::CurrentPptTextSink() = before;
        if (converted == 0) {
            // The import says only why in its message; the reader gives the number.
            pptimport::CPowerPointReader reader;
            result = pptimport::MessageForOpenResult(reader.Open(args[0]));
            if (result) {
                std::printf("{\"result\": %d}\n", result);
                return probe::kExitOk;
            }
        }
        recorder = &texts;
    } else {
        KFile file;
        if (!file.OpenPath(std::filesystem::path(args[0]), KFile::modeRead | KFile::shareDenyWrite)) {
            std::printf("{\"result\": %d}\n", docmodel::kNativeReadFailed);
            return probe::kExitOk;
        }
        KArchive archive(file, KArchive::load, 4096);
        docmodel::NativeFileExtras extras;
        result = docmodel::ReadNativeFile(doc, extras, archive, 0);
    }
    std::string json = "{\"result\": " + std::to_string(result);
    json += ", \"first_slide_number\": " + std::to_string(doc.firstSlideNumber()) + ", \"slides\": [";
    for (int i = 0; i < doc.slides().count(); ++i) {
        const auto* page = doc.slides().at(i);
        json += std::string(i ? ", " : "") + "{\"master\": " + std::to_string(page->props.master) +
                ", \"objects\": " + Objects(page->objects) + "}";
    }
    json += "], \"masters\": [";
    for (int i = 0; i < doc.masters().count(); ++i) {
        const auto* page = doc.masters().at(i);
        json += std::string(i ? ", " : "") + "{\"kind\": " + std::to_string(page->masterKind) +
                ", \"objects\": " + Objects(page->objects) + "}";
    }
    json += "], \"items\": " + std::to_string(doc.GetBinCache().GetCount()) + ", \"custom_shows\": [";
    for (size_t i = 0; i < doc.customShows().size(); ++i) {
        const auto& show = doc.customShows()[i];
        json += std::string(i ? ", " : "") + "{\"name\": " + probe::JsonString(Utf8(show.name)) +
                ", \"slides\": [";
        for (size_t j = 0; j < show.slides.size(); ++j)
            json += std::string(j ? ", " : "") + std::to_string(show.slides[j]);
        json += "]}";
    }
    std::printf("%s]}\n", json.c_str());
    recorder = nullptr;
    return probe::kExitOk;
}

const bool registered = probe::Register({"open", "open FILE", "what the document's open routine read", Run});

}  // namespace
