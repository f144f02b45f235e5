// The open road that the probe's open and render take: the viewer's, without its messages for
// native files.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/readers.h"
#include "docmodel/native_reader.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "probe.h"
#include "shell/viewer_app.h"

using base::KArchive;
using base::KFile;

namespace probe {

bool IsPowerPointPath(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ppt" || ext == ".pps" || ext == ".pot";
}

Opened OpenPresentation(const composition::Engine& engine, const std::filesystem::path& path, docmodel::CVelmarDoc& doc) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec) {
        shell::OpenEmptyPresentation(doc);
        return {};
    }
    // The one open of the file; its reader reads from this descriptor.
    int error = 0;
    platform::FileDescriptor file = platform::OpenFile(path, platform::OpenMode{}, error);
    if (IsPowerPointPath(path)) {
        // The import tells a failure by its message, whose number is the result; a file that opens but
        // holds no slides says nothing and gives nothing. The message still goes where it would.
        docmodel::ReadMessage message;
        if (doc.ImportPowerPoint(composition::FileReaders(engine).powerPoint, std::move(file), path, 0, message) != 0)
            return {};
        if (message.text.empty()) return {0, true};
        platform::Services::Current().Messages().ShowText(platform::ToUtf16(message.text, platform::CodePage::Utf8),
                                                          message.id);
        return {static_cast<int>(message.id), false};
    }
    KFile in;
    // A folder is no file, although it opens for reading.
    if (!std::filesystem::is_regular_file(path, ec) || !in.Adopt(std::move(file))) return {docmodel::kNativeReadFailed, false};
    KArchive archive(in, KArchive::load, 4096);
    docmodel::NativeFileExtras extras;
    return {docmodel::ReadNativeFile(doc, extras, archive, 0), false};
}

std::string DamagedField(const docmodel::CVelmarDoc& doc) {
    return doc.IsCutShort() ? ", \"damaged\": true" : "";
}

}  // namespace probe
