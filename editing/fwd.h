#pragma once
// Names of the editing layer, its host, settings, properties and undo steps, for headers that pass
// them by pointer or reference only.

namespace editing {

class EditingLayer;
class EditingHost;
struct EditingSettings;
struct PropertyRecord;
class TextEditHost;
struct TextFormatChange;
struct UndoEntry;
struct UndoBatch;
class PointEditor;
struct PointEditState;
struct EditPoint;

}  // namespace editing
