#pragma once
// Each subsystem's binder: it fills the engine's context for its library, or binds its seams at start,
// keeping in the root's saved slots what each held before, and reports every seam it is responsible
// for so that the seam check sees an unbound one. Unbinding is the same for all: the root gives back
// what was saved, last change first, and the contexts go with the engine.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "composition/root.h"
#include "docmodel/file_reader.h"
#include "shell/fwd.h"

namespace composition::detail {

// What the binders changed, with what was there before.
class SavedSlots {
  public:
    // Sets `slot` to `value`; Restore puts back what it held.
    template <class T, class V>
    void Set(T& slot, V&& value) {
        undo_.push_back([&slot, old = slot] { slot = old; });
        slot = std::forward<V>(value);
    }
    // The same for a seam behind a getter and a setter.
    template <class T>
    void Set(T (*get)(), void (*set)(T), T value) {
        undo_.push_back([set, old = get()] { set(old); });
        set(value);
    }
    // A step that undoes what binding did beyond setting slots (freeing what it made).
    void Then(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
    void Restore() {
        while (!undo_.empty()) {
            const std::function<void()> undo = std::move(undo_.back());
            undo_.pop_back();
            undo();
        }
    }

  private:
    std::vector<std::function<void()>> undo_;
};

struct Binder {
    const char* name;
    // Fills the engine's contexts and binds what is still process-wide.
    void (*bind)(Engine& engine, const RootOptions& options, SavedSlots& saved);
    void (*report)(const Engine& engine, std::vector<SeamState>& out);
};

// True when the hook holds exactly this function (not a stand-in a library started with).
template <class F>
bool BoundTo(const std::function<F>& hook, F* target) {
    auto* held = hook.template target<F*>();
    return held && *held == target;
}

// Each subsystem's binder, defined in its own bind_<topic>.cpp, in the order the root runs them.
Binder ScreenBinder();
Binder DocHooksBinder();
Binder NativeReadBinder();
Binder RichTextBinder();
Binder RenderBinder();
Binder ObjectTextBinder();
Binder CataloguesBinder();
Binder CreationBinder();
Binder ShellBinder();
Binder ViewBinder();
Binder EditingBinder();

// The engine's show context, with the pen colours of the program's environment.
std::shared_ptr<slideshow::ShowContext> MakeShowContext(platform::Services& services);

// What the engine's imports are given (bind_pptimport.cpp): the services and the engine's
// temporary-file service; once the binders have run, the environment's guide setting.
std::shared_ptr<pptimport::ImportContext> MakeImportContext(platform::Services& services,
                                                            std::shared_ptr<platform::TemporaryFiles> files);
void GiveImportsTheEnvironment(pptimport::ImportContext& context, shell::CAppEnvironment* env);

}  // namespace composition::detail
