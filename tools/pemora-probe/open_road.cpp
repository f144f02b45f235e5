// The open road that the probe's commands share with the viewer's document.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/services.h"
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
        // The import tells a failure by its message, whose number is the result; a file that opens but
        // holds no slides says nothing and gives nothing. The messages still go where they would.
        platform::RecordingMessageSink told;
        int read = 0;
        {
            platform::ScopedServices scope;
            scope.Messages(told);
            read = doc.ImportPowerPoint(platform::ToUtf16(path, platform::CodePage::Utf8), 0, nullptr);
        }
        for (const platform::Message& m : told.Messages()) platform::Services::Current().Messages().Show(m);
        if (read != 0) return {};
        if (told.Messages().empty()) return {0, true};
        return {static_cast<int>(told.Messages().front().stringId), false};
    }
    KFile in;
    if (!in.OpenPath(file, KFile::modeRead | KFile::shareDenyWrite)) return {docmodel::kNativeReadFailed, false};
    KArchive archive(in, KArchive::load, 4096);
    docmodel::NativeFileExtras extras;
    return {docmodel::ReadNativeFile(doc, extras, archive, 0), false};
}

std::string DamagedField(const docmodel::CVelmarDoc& doc) {
    return doc.IsCutShort() ? ", \"damaged\": true" : "";
}

}  // namespace probe
