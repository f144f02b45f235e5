#pragma once
// The one place that joins the libraries: every seam a lower library leaves open is bound here to the
// implementation a higher library provides. The probe, the viewer and the tests that need the whole
// engine make one Engine at start, hand it to what they open, and drop it at exit.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/fwd.h"
#include "pptimport/fwd.h"
#include "render/fwd.h"
#include "richtext/fwd.h"

namespace editing {
struct EditingContext;
}
namespace platform {
class Services;
class TemporaryFiles;
}
namespace shell {
struct ShellContext;
}

namespace slideshow {
class ShowContext;
}

namespace composition {

namespace detail {
class SavedSlots;
}

struct RootOptions {
    // Screen resolution the engine works at; 0 asks the screen through the platform layer.
    int screenDpi = 0;
    // The program's settings: read from the user's profile at start and written back at exit. Off,
    // the environment takes every default and writes nothing (not the custom palette either), and
    // palette files it cannot read are not told in a box.
    bool programSettings = false;
    // The folder of the program's data files (catalogues, palettes, presets, "basic.mas"); its parent
    // holds the shared templates. Empty: the engine runs without data files.
    std::filesystem::path programFolder;
};

// The engine context: the seams bound for its lifetime and the caches it owns, handed to the
// documents it is given.
class Engine {
  public:
    explicit Engine(const RootOptions& options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The system's services the engine and what it makes work with.
    platform::Services& Services() const { return services_; }
    // One memory budget over the decoded pictures of every document given it.
    const std::shared_ptr<docmodel::FrameCache>& Frames() const { return frames_; }
    // The document model's context the engine fills: documents made with it (and the documents made
    // from those) work with the engine's services, defaults and tool state.
    const std::shared_ptr<docmodel::Context>& Docs() const { return docs_; }
    // Gives `doc` the engine's caches; a document keeps what it was given for as long as it lives.
    void Adopt(docmodel::CVelmarDoc& doc) const;
    // The shell's part: the running program's environment.
    shell::ShellContext& Shell() const { return *shell_; }
    // What the editing layers of the engine's views are handed; a layer keeps it as long as it lives.
    const std::shared_ptr<editing::EditingContext>& Editing() const { return editing_; }
    // The rich-text engine's fonts, face settings and shared container, given to the text engine of
    // every document made while the engine lives.
    const std::shared_ptr<richtext::TextContext>& Text() const { return text_; }
    // What the shows it starts share: the system's services, the program's pen colours, the pen chosen
    // and the transitions, kept from one show to the next. Shows hold it with shared ownership.
    const std::shared_ptr<slideshow::ShowContext>& Show() const { return show_; }
    // What the drawing shares: the implementations the higher layers give the painters and views;
    // the views, shows, printers and draw contexts the engine's users make are given it.
    const std::shared_ptr<render::RenderContext>& Render() const { return render_; }
    // The temporary-file service: one set of running numbers for every file the engine's users write.
    const std::shared_ptr<platform::TemporaryFiles>& TemporaryFiles() const { return temporaryFiles_; }
    // What every import the engine hands out (FileReaders) is given: the services, the text sink, the
    // environment's guide setting (until the engine goes) and the temporary-file service.
    std::shared_ptr<const pptimport::ImportContext> Imports() const { return imports_; }

  private:
    platform::Services& services_;
    std::shared_ptr<docmodel::FrameCache> frames_;
    std::shared_ptr<docmodel::Context> docs_;
    std::shared_ptr<render::RenderContext> render_;
    std::shared_ptr<richtext::TextContext> text_;
    std::unique_ptr<shell::ShellContext> shell_;
    std::shared_ptr<editing::EditingContext> editing_;
    std::shared_ptr<platform::TemporaryFiles> temporaryFiles_;
    std::shared_ptr<pptimport::ImportContext> imports_;
    // What binding changed; dropping the engine gives it all back, last change first.
    std::unique_ptr<detail::SavedSlots> saved_;
    std::shared_ptr<slideshow::ShowContext> show_;
};

// One seam whose implementation exists, and whether it is bound right now (in `engine`'s contexts or
// in the slots it bound).
struct SeamState {
    std::string name;
    bool bound = false;
};
std::vector<SeamState> SeamReport(const Engine& engine);

}  // namespace composition
