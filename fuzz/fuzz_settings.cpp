// Hand-edited or damaged settings: every value the environment reads gets a value of any kind, length
// and content, then the settings are loaded and written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "docmodel/environment.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "shell/app_environment.h"

namespace {
// Turns the input into at most one stored value per name in this list, then runs the environment's
// load and save over that store. Each value is a two-byte header, kind and length, followed by its
// content. Values are consumed in list order, so reordering the names changes what a saved input
// means.
const char* const kNames[] = {
    "CurrentBrush", "CurrentBrushAdi", "CurrentGradient", "CurrentGradientColor", "CurrentPen", "CurrentHatch",
    "CurrentPattern", "CurrentVectorPattern", "CurrentDefaults", "PreviousBrushNumber", "PrevBrush1",
    "PrevBrush1Adi", "PrevBrush2", "Dimension", "InformationBox", "MaxWMFExtSize", "CrossHair",
    "WorkingDirectory", "ThumbDirectoryHistory", "PreviousCustomWebUrl", "UserName", "AlterFontList",
    "GridIntervalX", "ThumbLastDirectory"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::MemorySettingsStore store;
    size_t at = 0;
    for (const char* name : kNames) {
        // Names left over when the input runs out stay absent from the store, so loading also
        // meets missing values.
        if (at + 2 > size) break;
        const uint8_t kind = data[at] % 3;
        const size_t length = data[at + 1];
        at += 2;
        // A length past the end is cut: with 10 bytes of input, position 2 and length 200, n is 8.
        const size_t n = std::min(length, size - at);
        std::vector<uint8_t> bytes(data + at, data + at + n);
        at += n;
        if (kind == 0) {
            // Low byte first, with missing bytes zero: 2C 01 gives 300.
            uint32_t v = 0;
            for (size_t i = 0; i < std::min<size_t>(4, n); ++i) v |= uint32_t(bytes[i]) << (8 * i);
            store.Write("Program", name, v);
        } else if (kind == 1) {
            store.Write("Program", name, std::string(bytes.begin(), bytes.end()));
        } else {
            store.Write("Program", name, bytes);
        }
    }
    docmodel::DocEnvironment doc;
    shell::CAppEnvironment env(platform::Services::Current(), store, doc);
    env.LoadProgramSettings();
    env.LoadFolderSettings();
    env.SaveProgramSettings();
    return 0;
}
