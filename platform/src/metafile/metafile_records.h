#pragma once
// Private: the record tables of the metafile players. Each player keeps a table of (record type,
// handler); a handler reads its record's fields the way its file spells them and then takes one of
// the actions below, which both players share where their records mean the same change.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/src/metafile/metafile_player.h"

namespace platform::mf {

template <class Type, class Handler>
struct RecordEntry {
    Type type;
    Handler handler;
    bool draws = false;  // draws output (or builds a path that is drawn), as against setting state
};

// The table sorted by type; duplicate types do not compile.
template <class Entry, size_t N>
consteval std::array<Entry, N> RecordTable(std::array<Entry, N> entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.type < b.type; });
    for (size_t i = 1; i < N; ++i) {
        if (entries[i - 1].type == entries[i].type) throw "a record type is listed twice";
    }
    return entries;
}

// The entry of `type`, or null when the table has none.
template <class Entry, size_t N, class Type>
const Entry* FindRecord(const std::array<Entry, N>& table, Type type) {
    auto it = std::lower_bound(table.begin(), table.end(), type,
                               [](const Entry& e, Type t) { return e.type < t; });
    return it != table.end() && it->type == type ? &*it : nullptr;
}

// What a record does once its fields are read.
namespace act {

using Value = bool (*)(Player&, uint32_t);
using Point = void (*)(Player&, double x, double y);
using Box = void (*)(Player&, const RECT&);
using Scale = void (*)(Player&, int xn, int xd, int yn, int yd);
using Points = void (*)(Player&, std::span<const PtD>);
using Figures = void (*)(Player&, const std::vector<std::vector<PtD>>&);

inline bool SetMapMode(Player& p, uint32_t v) { return p.SetMapMode(int(v)), true; }
inline bool SetBkMode(Player& p, uint32_t v) { return p.SetBkMode(int(v)), true; }
inline bool SetPolyFillMode(Player& p, uint32_t v) { return p.SetPolyFillMode(int(v)), true; }
inline bool SetRop2(Player& p, uint32_t v) { return p.SetRop2(int(v)), true; }
inline bool SetStretchMode(Player& p, uint32_t v) { return p.SetStretchMode(int(v)), true; }
inline bool SetTextAlign(Player& p, uint32_t v) { return p.SetTextAlign(v), true; }
inline bool SetTextColor(Player& p, uint32_t v) { return p.SetTextColor(p.Color(v)), true; }
inline bool SetBkColor(Player& p, uint32_t v) { return p.SetBkColor(p.Color(v)), true; }
// The level as a signed value of the record's width.
inline bool RestoreDc(Player& p, uint32_t v) { return p.Restore(int32_t(v)), true; }
inline bool DeleteObject(Player& p, uint32_t v) { return p.Delete(v); }

inline void SetWindowOrg(Player& p, double x, double y) { p.SetWindowOrg(x, y); }
inline void SetWindowExt(Player& p, double x, double y) { p.SetWindowExt(x, y); }
inline void SetViewportOrg(Player& p, double x, double y) { p.SetViewportOrg(x, y); }
inline void SetViewportExt(Player& p, double x, double y) { p.SetViewportExt(x, y); }
inline void OffsetWindowOrg(Player& p, double x, double y) { p.OffsetWindowOrg(x, y); }
inline void OffsetViewportOrg(Player& p, double x, double y) { p.OffsetViewportOrg(x, y); }
inline void MoveTo(Player& p, double x, double y) { p.MoveTo({x, y}); }
inline void LineTo(Player& p, double x, double y) { p.LineTo({x, y}); }
inline void OffsetClip(Player& p, double x, double y) { p.OffsetClip(x, y); }

inline void ExcludeClip(Player& p, const RECT& r) { p.ExcludeClip(r.left, r.top, r.right, r.bottom); }
inline void IntersectClip(Player& p, const RECT& r) { p.IntersectClip(r.left, r.top, r.right, r.bottom); }
inline void Ellipse(Player& p, const RECT& r) { p.Ellipse(r.left, r.top, r.right, r.bottom); }
inline void Rectangle(Player& p, const RECT& r) { p.Rectangle(r.left, r.top, r.right, r.bottom); }

inline void ScaleWindowExt(Player& p, int xn, int xd, int yn, int yd) { p.ScaleWindowExt(xn, xd, yn, yd); }
inline void ScaleViewportExt(Player& p, int xn, int xd, int yn, int yd) { p.ScaleViewportExt(xn, xd, yn, yd); }

inline void Polygon(Player& p, std::span<const PtD> pts) { p.Polygon(pts); }
inline void Polyline(Player& p, std::span<const PtD> pts) { p.Polyline(pts); }
inline void PolylineTo(Player& p, std::span<const PtD> pts) { p.PolylineTo(pts); }
inline void PolyBezier(Player& p, std::span<const PtD> pts) { p.PolyBezier(pts, false); }
inline void PolyBezierTo(Player& p, std::span<const PtD> pts) { p.PolyBezier(pts, true); }

inline void PolyPolygon(Player& p, const std::vector<std::vector<PtD>>& polys) { p.PolyPolygon(polys); }
inline void PolyPolyline(Player& p, const std::vector<std::vector<PtD>>& lines) { p.PolyPolyline(lines); }

// A colour fill from a point: up to the border colour, or over the surface of that colour.
inline void FloodFill(Player& p, double x, double y, uint32_t color, uint32_t mode) {
    p.FloodFill({x, y}, p.Color(color), mode == 1);
}
inline void SetPixel(Player& p, double x, double y, uint32_t color) { p.SetPixel({x, y}, p.Color(color)); }
// A DIB's header as drawn: usage 1 means its colour table holds indexes into the selected palette.
inline std::vector<uint8_t> DibHeader(const Player& p, std::span<const uint8_t> header, uint32_t usage) {
    return usage == 1 ? p.PaletteColours(header) : std::vector<uint8_t>(header.begin(), header.end());
}

}  // namespace act

}  // namespace platform::mf
