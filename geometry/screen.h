#pragma once
// The screen's vertical logical resolution as the drawing base reads it: from the program's one
// cache once a source is bound, else the value stored (96 dots per inch until then).
namespace geometry {

int GetScreenLogPixelsY();
void SetScreenLogPixelsY(int dpi);
using ScreenDpiSource = int (*)();
// Null unbinds.
void SetScreenLogPixelsYSource(ScreenDpiSource source);
ScreenDpiSource GetScreenLogPixelsYSource();

}  // namespace geometry
