#pragma once
// A reader of a file kind that the document model does not read itself (PowerPoint files): it fills a
// document from a file its caller has opened. The readers live in later libraries; the program's
// composition hands them down to whoever opens files.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files.h"

namespace docmodel {

class CVelmarDoc;

// What a read that failed has to say: the message's text (UTF-8) and the number of its string; an
// empty text when the failure says nothing.
struct ReadMessage {
    std::string text;
    uint32_t id = 0;
};

// Fills an emptied document (one first slide) from `file`, which `path` names in messages; the number
// of slides read, 0 on failure with `message` set when there is something to tell. `mode` holds the
// reader's flags (0 reads the whole file).
using FileImporter = std::function<int(CVelmarDoc& doc, platform::FileDescriptor file,
                                       const std::filesystem::path& path, int mode, ReadMessage& message)>;

}  // namespace docmodel
