// The open road that the probe's commands share with the viewer's document.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "platform/codepage.h"
#include "pptimport/ppt_reader.h"
#include "probe.h"
#include "shell/viewer_app.h"

using base::KArchive;
using base::KFile;

namespace probe {

bool IsPowerPointPath(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ppt" || ext == ".pps" || ext == ".pot";
}

Opened OpenPresentation(const std::string& path, docmodel::CVelmarDoc& doc) {
    std::error_code ec;
    const std::filesystem::path file(path);
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 && !ec) {
        shell::OpenEmptyPresentation(doc);
        return {};
    }
    if (IsPowerPointPath(path)) {
        if (doc.ImportPowerPoint(platform::ToUtf16(path, platform::CodePage::Utf8), 0, nullptr) != 0) return {};
        // The import says only why in its message; the reader gives the number. A file that opens
        // but holds no slides gives nothing, and no number.
        pptimport::CPowerPointReader reader;
        const int result = pptimport::MessageForOpenResult(reader.Open(path));
        return {result, result == 0};
    }
    KFile in;
    if (!in.OpenPath(file, KFile::modeRead | KFile::shareDenyWrite)) return {docmodel::kNativeReadFailed, false};
    KArchive archive(in, KArchive::load, 4096);
    docmodel::NativeFileExtras extras;
    return {docmodel::ReadNativeFile(doc, extras, archive, 0), false};
}

}  // namespace probe
