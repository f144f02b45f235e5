// pemora-probe open FILE: what the document's open routine read, as JSON.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "composition/root.h"
#include "docmodel/context.h"
#include "docmodel/records.h"
#include "docmodel/velmar_doc.h"
#include "probe.h"

namespace {

using docmodel::ObjectChain;

// The plain text of an object's text, its paragraphs joined by "\n"; false when it holds none.
bool StoredPlainText(docmodel::CVelmarDoc& doc, const docmodel::ObjectRecord& o, std::u16string& out) {
    // The first match wins: text box data, then text data, and the text layout only for an object
    // that is neither.
    const docmodel::TextBody* body = nullptr;
    if (const auto* box = o.as<docmodel::TextBoxData>()) body = &box->text;
    else if (const auto* text = o.as<docmodel::TextData>()) body = &text->text;
    else if (o.textLayout) body = &o.textLayout->text;
    // The conversion is a hook of the document's context and may be unset; objects then appear
    // without "text" rather than failing the command.
    const auto& plain = doc.context().hooks.objectPlainText;
    if (!body || body->empty() || !plain) return false;
    plain(doc, o, out, -1);
    return true;
}

std::string Utf8(const std::u16string& s);

// Calls itself for the members of a group, so nested groups come out as nested "children" arrays
// of the same form. Order in the output is the order of the chain.
std::string Objects(docmodel::CVelmarDoc& doc, const ObjectChain& chain) {
    std::string out = "[";
    for (size_t i = 0; i < chain.size(); ++i) {
        const auto& o = *chain[i];
        if (i) out += ", ";
        out += "{\"kind\": " + std::to_string(o.kind) + ", \"frame\": [" + std::to_string(o.frame.left) +
               ", " + std::to_string(o.frame.top) + ", " + std::to_string(o.frame.right) + ", " +
               std::to_string(o.frame.bottom) + "]";
        if (std::u16string text; StoredPlainText(doc, o, text))
            out += ", \"text\": " + probe::JsonString(Utf8(text));
        // A null result marks an object that has no member chain, and "children" is left out for
        // it.
        if (const ObjectChain* members = docmodel::GroupMembers(o))
            out += ", \"children\": " + Objects(doc, *members);
        out += "}";
    }
    return out + "]";
}

// Encodes each 16-bit unit by its size: below 0x80 one byte, below 0x800 two, otherwise three. For
// example 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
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

int Run(composition::Engine& engine, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: pemora-probe open FILE\n");
        return probe::kExitUsage;
    }
    docmodel::CVelmarDoc doc(engine.Docs());
    engine.Adopt(doc);
    const probe::Opened opened = probe::OpenPresentation(engine, args[0], doc);
    const int result = opened.result;
    std::error_code ec;
    // A failed open ends here only for a PowerPoint path or a path that is not a regular file. For
    // other files the code goes on and prints what the document holds beside the non-zero result.
    if (result && (probe::IsPowerPointPath(args[0]) || !std::filesystem::is_regular_file(args[0], ec))) {
        std::printf("{\"result\": %d}\n", result);
        return probe::kExitOk;
    }
    // The members of the full answer are given with empty lists, so a reader of the JSON finds the
    // same names as for a file with slides.
    if (opened.nothing) {
        std::printf("{\"result\": 0, \"first_slide_number\": 1, \"slides\": [], \"masters\": [], \"items\": 0, "
                    "\"custom_shows\": []}\n");
        return probe::kExitOk;
    }
    std::string json = "{\"result\": " + std::to_string(result);
    // Added directly behind the result number, so the field has to be empty or bring its own
    // leading comma.
    json += probe::DamagedField(doc);
    json += ", \"first_slide_number\": " + std::to_string(doc.firstSlideNumber()) + ", \"slides\": [";
    for (int i = 0; i < doc.slides().count(); ++i) {
        const auto* page = doc.slides().at(i);
        // timingWord carries a flag and a number: bit 0x2000 switches the automatic advance on and
        // the low byte holds the seconds. 0x2005 gives "advance_ms" 5000; 0x0005 gives no such
        // member.
        const docmodel::TimingBlock& t = page->timing;
        json += std::string(i ? ", " : "") + "{\"master\": " + std::to_string(page->props.master) +
                ", \"objects\": " + Objects(doc, page->objects) + ", \"transition\": {\"kind\": " +
                std::to_string(t.transition) + ", \"speed\": " + std::to_string(t.speed) + "}";
        // A slide that advances by itself after whole seconds.
        if (t.timingWord & 0x2000) json += ", \"advance_ms\": " + std::to_string((t.timingWord & 0xFF) * 1000);
        json += "}";
    }
    json += "], \"masters\": [";
    for (int i = 0; i < doc.masters().count(); ++i) {
        const auto* page = doc.masters().at(i);
        // The separator is made a std::string first because two character pointers cannot be
        // joined with +.
        json += std::string(i ? ", " : "") + "{\"kind\": " + std::to_string(page->masterKind) +
                ", \"objects\": " + Objects(doc, page->objects) + "}";
    }
    json += "], \"items\": " + std::to_string(doc.GetBinCache().GetCount()) + ", \"custom_shows\": [";
    for (size_t i = 0; i < doc.customShows().size(); ++i) {
        const auto& show = doc.customShows()[i];
        json += std::string(i ? ", " : "") + "{\"name\": " + probe::JsonString(Utf8(show.name)) +
                ", \"slides\": [";
        // The numbers are printed as the custom show stores them, without checking them against
        // the slide list above.
        for (size_t j = 0; j < show.slides.size(); ++j)
            json += std::string(j ? ", " : "") + std::to_string(show.slides[j]);
        json += "]}";
    }
    // The JSON is an argument and not the format, since slide text may contain a percent sign. The
    // bracket added here closes "custom_shows".
    std::printf("%s]}\n", json.c_str());
    return probe::kExitOk;
}

const bool registered = probe::Register({"open", "open FILE", "what the document's open routine read", Run});

}  // namespace
