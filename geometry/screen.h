#pragma once
// The screen's vertical logical resolution as the drawing base reads it. The shell stores the value
// it reads from the display at start-up; until then it is 96 dots per inch.
namespace geometry {

int GetScreenLogPixelsY();
void SetScreenLogPixelsY(int dpi);

}  // namespace geometry
