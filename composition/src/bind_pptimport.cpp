// PowerPoint files into documents: the converter is the reader that the root hands down, each import
// given the engine's import context.
#include "composition/readers.h"
#include "composition/src/binders.h"
#include "platform/services.h"
#include "pptimport/context.h"
#include "pptimport/ppt_convert.h"
#include "shell/app_environment.h"

namespace composition {

shell::DocumentReaders FileReaders(const Engine& engine) {
    return {.powerPoint = [context = engine.Imports()](docmodel::CVelmarDoc& doc, platform::FileDescriptor file,
                                                       const std::filesystem::path& path, int mode,
                                                       docmodel::ReadMessage& message) {
        return pptimport::ReadPowerPointFile(doc, std::move(file), path, mode, message, *context);
    }};
}

namespace detail {

std::shared_ptr<pptimport::ImportContext> MakeImportContext(platform::Services& services,
                                                            std::shared_ptr<platform::TemporaryFiles> files) {
    // Texts go through the storage-form sink the context starts with.
    auto context = std::make_shared<pptimport::ImportContext>();
    context->services = &services;
    context->temporaryFiles = std::move(files);
    return context;
}

void GiveImportsTheEnvironment(pptimport::ImportContext& context, shell::CAppEnvironment* env) {
    // The environment the shell's binder made keeps an imported file's guide setting.
    if (env) context.guideLineShow = [env](uint16_t value) { env->SetGuideLineShow(value); };
}

}  // namespace detail

}  // namespace composition
