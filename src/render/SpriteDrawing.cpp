/*
 * Draws pictures (named rectangles of atlas textures), lines, filled rectangles and triangles
 * through the engine's device. Each draw builds a platform::DrawState: the scissor from the last
 * clip rectangle, a world matrix of the primitive's own transform followed by the group
 * transforms, and its texture, blend and filter. A picture's four vertices are kept on its
 * surface, and SetVBForSurfaces rebuilds them only when colour, alpha, power or texture size
 * change or a sub-rectangle is drawn. Line vertices are kept in Lines and found again by their
 * inputs, while a triangle is built, drawn and dropped within one call.
 */
#include "render/BrimTextureEngine3D.h"

#include <cmath>
#include <numbers>

#include "render/GroupsAndClips.h"

// Pictures, lines and triangles. Every primitive carries its whole state to the device, so nothing one draw
// sets leaks into the next; the device batches runs of equal state.

namespace {

using platform::GpuMatrix;

// Row-vector products, the first factor applied first.
GpuMatrix operator*(const GpuMatrix& a, const GpuMatrix& b) {
    // Only the 2 × 2 part and the translation row (m41, m42) exist. A point p maps to p·a·b, so
    // a's translation passes through b's linear part and b's translation is added.
    return {a.m11 * b.m11 + a.m12 * b.m21,         a.m11 * b.m12 + a.m12 * b.m22,
            a.m21 * b.m11 + a.m22 * b.m21,         a.m21 * b.m12 + a.m22 * b.m22,
            a.m41 * b.m11 + a.m42 * b.m21 + b.m41, a.m41 * b.m12 + a.m42 * b.m22 + b.m42};
}

// This is the identity with the offset in the translation row.
GpuMatrix Translation(double x, double y) {
    return {1, 0, 0, 1, float(x), float(y)};
}

// m × Translation(x, y) and m × Scaling(x, y) without the products by 0 and 1, which change no bit of the
// result: a picture's matrix is made of them thousands of times a frame.
GpuMatrix Translated(GpuMatrix m, double x, double y) {
    m.m41 += float(x);
    m.m42 += float(y);
    return m;
}

GpuMatrix Scaled(const GpuMatrix& m, double x, double y) {
    const auto sx = float(x), sy = float(y);
    // Scaling the columns scales both the linear part and the translation, just as m × Scaling
    // does.
    return {m.m11 * sx, m.m12 * sy, m.m21 * sx, m.m22 * sy, m.m41 * sx, m.m42 * sy};
}

// Positive angles turn clockwise on screen, as y grows downward.
GpuMatrix RotationZ(float radians) {
    // With row vectors, a turn of 90 degrees sends (1, 0) to (0, 1), which is down the screen.
    float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

int RoundEven(double value) {
    // std::nearbyint follows the current rounding mode; under the default mode halves go to the
    // even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

std::optional<platform::GpuRect> CurrentScissor() {
    // No clip rectangle means no scissor; otherwise only the effective rectangle of the last one
    // pushed applies.
    if (ClipRects.empty()) return std::nullopt;
    const tDoubleRect& r = ClipRects.back().Effective;
    return platform::GpuRect{RoundEven(r.Left), RoundEven(r.Top), RoundEven(r.Right), RoundEven(r.Bottom)};
}

// Pictures and triangles: each group's scale, then its translation, innermost group first. Reports whether a
// group scales.
GpuMatrix WithGroups(GpuMatrix m, bool* scaled) {
    // The loop walks from the last group in the list to the first, applying each one to the matrix
    // built so far.
    for (auto group = Groups.rbegin(); group != Groups.rend(); ++group) {
        if (group->Sx != 1 || group->Sy != 1) {
            m = Scaled(m, group->Sx, group->Sy);
            // The flag is only ever set, never cleared. RenderSurface passes its filter flag here,
            // so a scaling group turns linear filtering on.
            if (scaled) *scaled = true;
        }
        if (group->Tx != 0 || group->Ty != 0) m = Translated(m, group->Tx, group->Ty);
    }
    return m;
}

// Lines and rectangles also scale about each group's pivot.
GpuMatrix WithGroupsAndPivots() {
    GpuMatrix m;
    for (auto group = Groups.rbegin(); group != Groups.rend(); ++group) {
        // A pivot of -1 in both coordinates means no pivot. With pivot (50, 50) and scale 2, the
        // point (60, 50) becomes (10, 0), then (20, 0), and ends at (70, 50).
        bool pivot = group->Px != -1 || group->Py != -1;
        if (pivot) m = Translated(m, -group->Px, -group->Py);
        if (group->Sx != 1 || group->Sy != 1) m = Scaled(m, group->Sx, group->Sy);
        if (pivot) m = Translated(m, group->Px, group->Py);
        if (group->Tx != 0 || group->Ty != 0) m = Translated(m, group->Tx, group->Ty);
    }
    return m;
}

uint32_t VertexColour(uint8_t alpha, uint32_t colour) {
    // Alpha goes in the top byte over the low 24 bits of the colour: alpha 128 and 0x12345678 give
    // 0x80345678.
    return uint32_t(alpha) << 24 | (colour & 0xFFFFFF);
}

} // namespace

bool TBrimSurfaceEngine3D::Draw(std::string_view name, uint8_t alpha, double x, double y, double angle,
                                double scaleX, double scaleY, uint32_t colour, uint8_t colourPower,
                                uint8_t outputMode, const TSubRect& subRect, double contextScaleX,
                                double contextScaleY, double pivotX, double pivotY, bool filter) {
    // An empty name draws nothing and still reports success, while an unknown name reports
    // failure.
    if (name.empty()) return true;
    int32_t s = FindSurface(name);
    if (s < 0) return false;
    TBrimSurface& surface = Surfaces[size_t(s)];
    // The colour state is stored before the vertices are checked, because SetVBForSurfaces
    // compares these fields with the inputs of its last build.
    surface.Alpha = alpha;
    surface.Colour = colour;
    // The lowest byte comes first: 0x112233 is stored as 0x33, 0x22, 0x11.
    surface.ColourBytes = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
    surface.ColourPower = colourPower;
    // A texture that is not loaded is recreated here. If that fails, the draw is skipped but still
    // reports success, and RecreateTexture has already logged why.
    if (!Textures[size_t(surface.Texture)].Loaded && !RecreateTexture(surface)) return true;
    surface.ContextScaleX = contextScaleX;
    surface.ContextScaleY = contextScaleY;
    // The whole-picture vertices are made current first; RenderSurface rebuilds them for a
    // sub-rectangle.
    SetVBForSurfaces(s, std::nullopt);
    RenderSurface(s, colour, x, y, angle, scaleX, scaleY, colourPower, outputMode, subRect, pivotX, pivotY,
                  filter);
    return true;
}

bool TBrimSurfaceEngine3D::SetVBForSurfaces(int32_t index, const TSubRect& subRect) {
    TBrimSurface& s = Surfaces[size_t(index)];
    TTexture& texture = Textures[size_t(s.Texture)];
    // Without a device, or with a size of 0, the texture counts as 1 × 1 so the divisions below
    // never divide by zero.
    auto [tw, th] = Device ? Device->TextureSize(texture.Texture) : std::pair(0, 0);
    if (tw == 0 || th == 0) tw = th = 1;
    texture.Width = tw;
    texture.Height = th;
    const auto& bytes = s.ColourBytes;
    const TBrimSurface::TVertexInputs inputs{s.Alpha, s.ColourPower,
                                             uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16), tw, th};
    // Whole-picture draws reuse the vertices while every input matches the last whole build;
    // sub-rectangle draws always rebuild.
    if (!subRect && s.VerticesValid && s.WholePictureInputs == inputs) return true;
    // A power of 0 means full intensity.
    int intensity = s.ColourPower > 0 ? s.ColourPower : 255;

    int32_t l = s.Rect.Left, t = s.Rect.Top, r = s.Rect.Right, b = s.Rect.Bottom;
    // Sub-rectangle edges are relative to the picture's top-left texel: Rect.Left 64 and a
    // sub-rectangle from 10 to 42 give texels 74 to 106. On a rotated picture, the sub-rectangle's
    // top and bottom select texel columns and its left and right select texel rows.
    if (subRect) {
        const TRect& q = *subRect;
        if (!s.Rotated) {
            r = l + q.Right;
            l = l + q.Left;
            b = t + q.Bottom;
            t = t + q.Top;
        } else {
            r = l + q.Bottom;
            l = l + q.Top;
            b = t + q.Right;
            t = t + q.Left;
        }
    }

    // Offsets of the edges: half a texel inward on every side, so the quad samples texel centres. Two font
    // pictures drawn glyph by glyph have their own, tuned to their glyph spacing.
    double dl = 0.5, dt = 0.5, dr = -0.5, db = -0.5;
    if (subRect && (s.Name == "GentiumBasic29.png" || s.Name == "BrimBookAntiqua23.png")) {
        if (s.ContextScaleX != 1 || s.ContextScaleY != 1)
            dl = dt = dr = db = -0.5;
        else if (s.Name == "GentiumBasic29.png")
            dl = dt = 0.5, dr = db = 0;
        else
            dl = dt = 0, dr = db = 0.5;
    }
    // Texel edges become 0..1 coordinates: l = 64 plus the half-texel offset, over a texture 256
    // wide, gives 64.5 / 256 = 0.251953125.
    auto ul = float((l + dl) / tw), vt = float((t + dt) / th), ur = float((r + dr) / tw),
         vb = float((b + db) / th);

    uint8_t channel[3];
    // Each colour byte is scaled by the intensity, truncated on rotated pictures and rounded on
    // others. Byte 3 at intensity 128 gives 384 / 255 = 1.506, so 1 when rotated and 2 otherwise.
    for (int i = 0; i < 3; ++i)
        channel[i] = s.Rotated ? uint8_t(s.ColourBytes[size_t(i)] * intensity / 255)
                               : uint8_t(RoundEven(s.ColourBytes[size_t(i)] * intensity / 255.0));
    uint32_t colour = platform::PackColour(s.Alpha, channel[2], channel[1], channel[0]);

    // This is the quad size in texels; a rotated picture's quad is h wide and w tall on screen.
    auto w = float(r - l), h = float(b - t);
    auto& v = s.Vertices;
    if (!s.Rotated) {
        // The strip order is top-left, bottom-left, top-right, bottom-right, so the two triangles
        // share the edge between the second and third vertices.
        v[0] = {float(dl), float(dt), 1, colour, ul, vt};
        v[1] = {float(dl), float(h + db), 1, colour, ul, vb};
        v[2] = {float(w + dr), float(dt), 1, colour, ur, vt};
        v[3] = {float(w + dr), float(h + db), 1, colour, ur, vb};
    } else {
        // The corners sample the texture a quarter turn round: the screen's top-left takes the
        // texture's top-right, and the screen's bottom-left takes the texture's top-left.
        v[0] = {0, 0, 1, colour, ur, vt};
        v[1] = {0, w, 1, colour, ul, vt};
        v[2] = {h, 0, 1, colour, ur, vb};
        v[3] = {h, w, 1, colour, ul, vb};
    }
    s.VerticesValid = true;
    // Only a whole-picture build is recorded as reusable; a sub-rectangle build clears the record,
    // so the next whole draw rebuilds.
    s.WholePictureInputs = subRect ? std::nullopt : std::optional(inputs);
    return true;
}

void TBrimSurfaceEngine3D::RenderSurface(int32_t index, uint32_t colour, double x, double y, double angle,
                                         double scaleX, double scaleY, uint8_t colourPower,
                                         uint8_t outputMode, const TSubRect& subRect, double pivotX,
                                         double pivotY, bool filter) {
    if (!Device) return;
    platform::DrawState state;
    state.scissor = CurrentScissor();
    // With a sub-rectangle, the vertices are rebuilt on every call.
    if (subRect) SetVBForSurfaces(index, subRect);
    const TBrimSurface& s = Surfaces[size_t(index)];

    double px = pivotX, py = pivotY;
    // A pivot of (-1, -1) means the quad's centre; on a rotated picture, width and height swap on
    // screen.
    if (pivotX == -1 && pivotY == -1) {
        px = (s.Rotated ? s.Height : s.Width) / 2.0;
        py = (s.Rotated ? s.Width : s.Height) / 2.0;
    }
    // The steps run in this order: pivot to the origin, rotate, scale, back from the pivot, then
    // move to (x, y). For a 100 × 50 picture at (10, 20) turned 90 degrees, the top-left corner
    // goes from (-50, -25) to (25, -50), then (75, -25), and ends at (85, -5).
    GpuMatrix m = Translation(-px, -py);
    if (angle != 0) m = m * RotationZ(float(angle) * (std::numbers::pi_v<float> / 180.0f));
    if (scaleX != 1 || scaleY != 1) m = Scaled(m, scaleX, scaleY);
    m = Translated(Translated(m, px, py), x, y);
    state.world = WithGroups(m, &filter);

    state.texture = Textures[size_t(s.Texture)].Texture;
    // Output mode 1 adds to what is already drawn; every other mode blends by alpha.
    state.blend = outputMode == 1 ? platform::GpuBlend::Additive : platform::GpuBlend::Alpha;
    // With a colour power, output mode 0 paints the flat colour (each byte × power div 256) inside the
    // texture's alpha. Every other mode shows texture × vertex colour, the vertex colour being dimmed by the
    // power; this includes output mode 1 (additive) and modes above 2, which set no operation of their own.
    if (colourPower > 0 && outputMode == 0) {
        state.colourOp = platform::GpuColourOp::TextureFactor;
        // The factor has no alpha byte; for example, 0xFF8000 at power 128 gives 0x7F4000.
        state.textureFactor = ((colour >> 16 & 0xFF) * colourPower / 256) << 16 |
                              ((colour >> 8 & 0xFF) * colourPower / 256) << 8 |
                              (colour & 0xFF) * colourPower / 256;
    }
    // Filtering is linear when the caller asks for it, a group scales, linear filtering is forced
    // or the default filter is 2; otherwise it is nearest.
    state.filter = filter || ForceLinearFilter || DefaultFilter == 2 ? platform::GpuFilter::Linear
                                                                     : platform::GpuFilter::Nearest;
    Device->Draw(s.Vertices, platform::GpuPrimitive::TriangleStrip, state);
}

int32_t TBrimSurfaceEngine3D::FindLineBuffer(uint8_t alpha, uint32_t colour, double x1, double y1, double x2,
                                             double y2, bool filled) {
    // The lookup key carries no vertices; PaintLine reuses the returned index whenever it is not
    // negative.
    return Lines.Find({x1, y1, x2, y2, alpha, colour, {}, filled});
}

int32_t TBrimSurfaceEngine3D::CreateLineBuffer(uint8_t alpha, uint32_t colour, double x1, double y1,
                                               double x2, double y2, bool filled) {
    TLine line{x1, y1, x2, y2, alpha, colour, {}, filled};
    uint32_t c = VertexColour(alpha, colour);
    auto fx1 = float(x1), fy1 = float(y1), fx2 = float(x2), fy2 = float(y2);
    // A filled line is the axis-aligned rectangle with corners (x1, y1) and (x2, y2), listed round
    // its edge for a triangle fan; an unfilled line keeps only its two end points.
    if (filled)
        line.Vertices = {{{fx1, fy1, 1, c}, {fx2, fy1, 1, c}, {fx2, fy2, 1, c}, {fx1, fy2, 1, c}}};
    else
        line.Vertices = {{{fx1, fy1, 1, c}, {fx2, fy2, 1, c}}};
    return Lines.Add(line);
}

int32_t TBrimSurfaceEngine3D::PaintLine(uint8_t alpha, uint32_t colour, double x1, double y1, double x2,
                                        double y2, bool filled) {
    // Without a device, nothing is drawn and ResultFail is returned.
    if (!Device) return ResultFail;
    int32_t index = FindLineBuffer(alpha, colour, x1, y1, x2, y2, filled);
    if (index < 0) index = CreateLineBuffer(alpha, colour, x1, y1, x2, y2, filled);
    const TLine& line = Lines[size_t(index)];
    platform::DrawState state;
    state.scissor = CurrentScissor();
    // Lines and rectangles take the group transforms with pivots, but no transform of their own.
    state.world = WithGroupsAndPivots();
    // Lines are blended by their alpha like filled rectangles, whatever was drawn before them.
    state.blend = platform::GpuBlend::Alpha;
    if (filled)
        Device->Draw(line.Vertices, platform::GpuPrimitive::TriangleFan, state);
    else
        Device->Draw(std::span(line.Vertices).first(2), platform::GpuPrimitive::LineStrip, state);
    return 0;
}

int32_t TBrimSurfaceEngine3D::CreateTriangleBuffer(const TTriangle& corners, const std::string& pictureName,
                                                   const std::array<double, 6>& texCoords) {
    TTriangle triangle = corners;
    // Without a usable picture, the texture coordinates pass through unchanged, divided by 1.
    double left = 0, top = 0, tw = 1, th = 1;
    int32_t s = pictureName.empty() ? -1 : FindSurface(pictureName);
    if (s >= 0) {
        const TBrimSurface& surface = Surfaces[size_t(s)];
        left = surface.Rect.Left;
        top = surface.Rect.Top;
        auto [w, h] =
            Device ? Device->TextureSize(Textures[size_t(surface.Texture)].Texture) : std::pair(0, 0);
        if (w > 0 && h > 0) tw = w, th = h;
    }
    const double xs[3] = {corners.X1, corners.X2, corners.X3}, ys[3] = {corners.Y1, corners.Y2, corners.Y3};
    // Texture coordinates come in texels relative to the picture's rectangle: Rect.Left 128 and tu
    // 16 on a texture 256 wide give 144 / 256 = 0.5625.
    for (size_t k = 0; k < 3; ++k)
        triangle.Vertices[k] = {float(xs[k]),
                                float(ys[k]),
                                1,
                                VertexColour(corners.Alphas[k], corners.Colours[k]),
                                float((left + texCoords[k * 2]) / tw),
                                float((top + texCoords[k * 2 + 1]) / th)};
    // PaintTriangle clears the list after drawing, so it holds only the triangle being drawn.
    Triangles.push_back(triangle);
    return int32_t(Triangles.size() - 1);
}

void TBrimSurfaceEngine3D::PaintTriangle(uint8_t alpha1, uint32_t colour1, double x1, double y1, double x2,
                                         double y2, double x3, double y3, bool filled, uint8_t alpha2,
                                         uint8_t alpha3, uint32_t colour2, uint32_t colour3,
                                         const std::string& pictureName, double tu1, double tv1, double tu2,
                                         double tv2, double tu3, double tv3, int32_t blendMode) {
    if (!Device) return;
    TTriangle corners{x1, y1,    x2, y2, x3, y3, {alpha1, alpha2, alpha3}, {colour1, colour2, colour3},
                      {}, filled};
    int32_t index = CreateTriangleBuffer(corners, pictureName, {tu1, tv1, tu2, tv2, tu3, tv3});
    const TTriangle& triangle = Triangles[size_t(index)];

    platform::DrawState state;
    state.scissor = CurrentScissor();
    // Triangles take no transform of their own, and the group transforms without pivots. The
    // scaling report is not asked for because triangle filtering is always linear.
    state.world = WithGroups(GpuMatrix(), nullptr);
    // A picture name that names no surface draws untextured.
    int32_t s = pictureName.empty() ? -1 : FindSurface(pictureName);
    if (s >= 0) state.texture = Textures[size_t(Surfaces[size_t(s)].Texture)].Texture;
    state.filter = platform::GpuFilter::Linear;
    // An unfilled triangle draws its first edge only, blended like the filled one.
    state.blend = blendMode == 1 ? platform::GpuBlend::Additive : platform::GpuBlend::Alpha;
    if (filled)
        Device->Draw(triangle.Vertices, platform::GpuPrimitive::TriangleFan, state);
    else
        Device->Draw(std::span(triangle.Vertices).first(2), platform::GpuPrimitive::LineStrip, state);
    Triangles.clear();
}
