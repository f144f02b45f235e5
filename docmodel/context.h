#pragma once
// The document model's share of the engine context: the services later libraries give the model, the
// application environment's defaults, and the editing tools' state. A document holds the context it
// was made with, shared with the documents made from it; the engine fills one for its documents, and a
// document made without one holds a bare context of its own (the stand-ins the model starts with).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "docmodel/char_format.h"
#include "docmodel/default_properties.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/environment.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_create.h"
#include "docmodel/text_services.h"

namespace docmodel {

struct Context {
    DocHooks hooks;
    NativeReadHooks native;
    CreationHooks creation;
    ObjectTextSeams text;
    // Makes each new document's language font tables and format pool; unset, documents have none.
    std::function<std::unique_ptr<DocTextServices>()> textServices;
    DocEnvironment environment;
    // The editing tools' state: one block for every view of the context's documents.
    DrawToolState tools;
    // The placeholder prompt texts taken from the basic masters (kinds 1..4).
    std::array<std::optional<std::string>, 5> promptTexts;
};

}  // namespace docmodel
