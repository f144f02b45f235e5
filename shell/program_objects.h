#pragma once
// The program-wide catalogues and palettes that the environment makes at start-up and frees at exit.
// They live in the document model; the environment makes them through the maker it is handed when it
// reads the program's data (the composition root hands it MakeProgramObjects).
#include <filesystem>
#include <memory>

namespace docmodel {
class ColourPalette;
}

namespace shell {

enum class PaletteSlot { PenColour, Default, Custom, System, Print };

struct ProgramFolders {
    std::filesystem::path program;
    std::filesystem::path sharedTemplates;
    std::filesystem::path userData;
};

class ProgramObjects {
  public:
    virtual ~ProgramObjects() = default;
    // The catalogues, gradient presets, pattern and preset-shape libraries and empty palettes, before
    // the number lists are read.
    virtual void CreateCatalogues(const ProgramFolders& folders) = 0;
    // The sound catalogue, after the number lists.
    virtual void CreateSoundCatalogue(const ProgramFolders& folders) = 0;
    // False while the palettes are not among the objects: then none is read and no box is shown.
    virtual bool KeepsPalettes() const = 0;
    // Reads a palette file into its slot; false when it cannot be read.
    virtual bool LoadPalette(PaletteSlot slot, const std::filesystem::path& file) = 0;
    virtual int PaletteColourCount(PaletteSlot slot) const = 0;
    // The 24 built-in colours.
    virtual void SetBuiltInColours(PaletteSlot slot) = 0;
    // The file the slot's palette is written to at exit when it changed.
    virtual void SetPaletteFile(PaletteSlot slot, const std::filesystem::path& file) = 0;
    // Frees everything in the teardown order, saving what changed.
    virtual void Teardown() = 0;
};

// The maker of the program-wide objects; unset, the environment makes none.
using ProgramObjectsFactory = std::unique_ptr<ProgramObjects> (*)();

// The program's own objects: the model's catalogues, gradient presets and palettes, and the
// vector-pattern library, read from the program folder (and the custom patterns from the user data
// folder when one is set). One set at a time.
std::unique_ptr<ProgramObjects> MakeProgramObjects();
// The palette of a slot while those objects are made, else null.
docmodel::ColourPalette* ProgramPalette(PaletteSlot slot);

}  // namespace shell
