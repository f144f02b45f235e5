#pragma once
// The one place that joins the libraries: every seam a lower library leaves open is bound here to the
// implementation a higher library provides. The probe, the viewer and the tests that need the whole
// engine make one EngineRoot at start and drop it at exit.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

class EngineRoot {
  public:
    explicit EngineRoot(const RootOptions& options = {});
    ~EngineRoot();
    EngineRoot(const EngineRoot&) = delete;
    EngineRoot& operator=(const EngineRoot&) = delete;

  private:
    // What binding changed; taking the root down gives it all back, last change first.
    std::unique_ptr<detail::SavedSlots> saved_;
};

// One seam whose implementation exists, and whether it is bound right now.
struct SeamState {
    std::string name;
    bool bound = false;
};
std::vector<SeamState> SeamReport();

}  // namespace composition
