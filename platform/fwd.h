#pragma once
// Names of the platform's surfaces, windows, pictures and services, for headers that pass them by
// pointer or reference only.
#include <cstdint>

namespace platform {

enum class CodePage : uint32_t;

class Bitmap;
class DeviceContext;
struct Pen;
struct Brush;
class Region;
class Font;
class Graphics;
class GPath;
class GBrush;
class GClip;
class Picture;
struct ImageFrame;
struct DibImage;
struct MetafileInfo;

class Window;
class WindowHandler;
struct KeyInput;
class PageWindow;
class EditWindow;
class EditWindowHandler;
class TextInputHandler;
class EventLoop;
class Clipboard;

class Clock;
class SystemClock;
class FakeClock;
class FileDescriptor;
class PathPolicy;
class SettingsStore;
class Services;
class MessageService;
class MediaPlayer;
class MediaService;
class PrinterDevice;
class PrinterService;
class ShellService;
class InstallerService;

}  // namespace platform
