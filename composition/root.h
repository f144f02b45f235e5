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

namespace platform {
class TemporaryFiles;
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

    // One memory budget over the decoded pictures of every document given it.
    const std::shared_ptr<docmodel::FrameCache>& Frames() const { return frames_; }
    // Gives `doc` the engine's caches; a document keeps what it was given for as long as it lives.
    void Adopt(docmodel::CVelmarDoc& doc) const;
    // The temporary-file service: one set of running numbers for every file the engine's users write.
    const std::shared_ptr<platform::TemporaryFiles>& TemporaryFiles() const { return temporaryFiles_; }
    // What every import the engine hands out (FileReaders) is given: the services, the text sink, the
    // environment's guide setting (until the engine goes) and the temporary-file service.
    std::shared_ptr<const pptimport::ImportContext> Imports() const { return imports_; }

  private:
    std::shared_ptr<docmodel::FrameCache> frames_;
    std::shared_ptr<platform::TemporaryFiles> temporaryFiles_;
    std::shared_ptr<pptimport::ImportContext> imports_;
    // What binding changed; dropping the engine gives it all back, last change first.
    std::unique_ptr<detail::SavedSlots> saved_;
};

// One seam whose implementation exists, and whether it is bound right now.
struct SeamState {
    std::string name;
    bool bound = false;
};
std::vector<SeamState> SeamReport();

}  // namespace composition
