#pragma once
// The picture scaled into the viewport, sharply: each picture pixel a block of viewport pixels
// of its own, and where two meet at most one viewport pixel blended between them, weighted by
// how far it lies to each side, so every row stays about as thick as its neighbours and a
// one-pixel stroke keeps at least one fully lit row or column at any scale of 1 or more. At a
// whole-number scale it is nearest sampling. The window and the page (whose shader computes
// the same taps) show the same picture.
//
// Each viewport pixel depends on at most two picture pixels per axis, found in tables made
// once per size, so the viewport pixels under a changed cell can be computed on their own
// and come out as a whole redraw would draw them.
#include <cstdint>
#include <vector>

#include "host/pixels/Renderer.h"

namespace numirax::pixels {

class SharpScaler {
public:
    void Configure(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight);
    bool Fits(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight) const {
        return pictureWidth == width && pictureHeight == height && viewWidth == static_cast<int>(columns.size()) &&
               viewHeight == static_cast<int>(rows.size());
    }

    // The viewport pixels that depend on the picture's pixels in `changed`.
    Rect Reach(const Rect& changed) const;
    // Computes the viewport pixels of `area` from `picture` (width x height, 32-bit pixels with
    // alpha in the top byte: the window's ARGB and the page's RGBA alike) into
    // `out`, whose rows are `outPitch` pixels apart and which holds `area` alone.
    void Scale(const std::uint32_t* picture, const Rect& area, std::uint32_t* out, int outPitch) const;
    // The same from a picture of palette indexes and its 256 `colours` (packed as above).
    void Scale(const std::uint8_t* indexes, const std::uint32_t* colours, const Rect& area, std::uint32_t* out,
               int outPitch) const;

private:
    // A viewport pixel along one axis: `weight` / 256 of picture pixel `second`, the rest of
    // `first`.
    struct Tap {
        int first = 0, second = 0;
        std::uint32_t weight = 0;
    };
    static std::vector<Tap> Taps(int picture, int view);
    static void Span(const std::vector<Tap>& taps, int from, int count, int& first, int& last);

    // One picture row blended across an area's columns.
    struct Line {
        int row = -1;
        std::vector<std::uint32_t> pixels;
    };
    // The picture being scaled (SharpScaler.cpp): its colours, or its indexes and palette.
    template <class Picture>
    void ScaleFrom(const Picture& picture, const Rect& area, std::uint32_t* out, int outPitch) const;
    // Scales `pictureRow`, keeping `keptRow` if it is one of the two held.
    template <class Picture>
    const std::uint32_t* ScaledRow(const Picture& picture, int pictureRow, int keptRow, const pixels::Rect& area) const;
    // Whether picture rows `a` and `b` hold the same pixels where `area` reads them.
    template <class Picture>
    bool RowsAlike(const Picture& picture, int a, int b, const pixels::Rect& area) const;

    int width = 0, height = 0;
    std::vector<Tap> columns, rows;
    mutable Line lines[2];
};

}  // namespace numirax::pixels
