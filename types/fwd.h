#pragma once
// Names of the plain value types, for headers that pass them by pointer or reference only.

struct POINT;
struct SIZE;
struct RECT;
