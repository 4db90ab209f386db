// The inputs and tests of the outline programs (Contour, ContourWire and their selection
// variants). Each pixel is compared with its four neighbours; a neighbour beyond the image's edge
// is the pixel itself, so the edge draws no outline. Texels are fetched, never filtered: ids and
// render flags are bit patterns. Reads the render flags: include RenderFlags.h first.
#ifndef CONTOUR_MARKS_H
#define CONTOUR_MARKS_H

uniform sampler2D Input;
uniform isampler2D ObjectItemsElement;
uniform isampler2D ComponentPatchFaces;
uniform sampler2D NormalRenderFlags;
uniform vec4 Contour;
out vec4 FragColor;

const int NEIGHBOURS = 4;
const ivec2 NEIGHBOUR_STEPS[NEIGHBOURS] = ivec2[NEIGHBOURS](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1));

// What the G-buffer holds at one pixel: object, items and element ids; component, patch and face
// index; the render flags.
struct GTexel {
    ivec4 ids;
    ivec4 parts;
    float flags;
};

GTexel gTexelAt(ivec2 pixel)
{
    ivec2 p = clamp(pixel, ivec2(0), textureSize(ObjectItemsElement, 0) - 1);
    return GTexel(texelFetch(ObjectItemsElement, p, 0), texelFetch(ComponentPatchFaces, p, 0),
                  texelFetch(NormalRenderFlags, p, 0).w);
}

GTexel neighbourOf(ivec2 pixel, int i) { return gTexelAt(pixel + NEIGHBOUR_STEPS[i]); }

// Between two objects, items or elements: both sides are marked.
bool objectBorder(GTexel a, GTexel b) { return any(notEqual(a.ids, b.ids)); }

// Between two components or patches: only the side of the greater index, a line one pixel wide.
bool componentBorder(GTexel a, GTexel b) { return a.parts.x > b.parts.x || a.parts.y > b.parts.y; }

bool faceBorder(GTexel a, GTexel b) { return a.parts.z > b.parts.z; }

// Nothing drawn there, or drawn by an object that shows contours.
bool showsContours(GTexel t) { return !hasRenderFlags(t.flags) || hasRenderFlag(t.flags, FLAG_CONTOURS); }

bool hasFeatures(GTexel t) { return hasRenderFlag(t.flags, FLAG_FEATURES); }

// The contour test of the shaded styles: object borders, and component borders inside surfaces
// that show their features on the pixel and all its neighbours; only where the pixel and every
// neighbour show contours, unless `anyFlags`.
bool contourAt(ivec2 pixel, bool anyFlags)
{
    GTexel centre = gTexelAt(pixel);
    bool shown = showsContours(centre);
    bool features = hasFeatures(centre);
    bool objects = false;
    bool components = false;
    for (int i = 0; i < NEIGHBOURS; ++i) {
        GTexel n = neighbourOf(pixel, i);
        shown = shown && showsContours(n);
        features = features && hasFeatures(n);
        objects = objects || objectBorder(centre, n);
        components = components || componentBorder(centre, n);
    }
    return (shown || anyFlags) && (objects || (features && components));
}

// The opacity of the wireframe outline: 1 on object and component borders, half on face borders.
float wireContourAt(ivec2 pixel)
{
    GTexel centre = gTexelAt(pixel);
    bool outline = false;
    bool faces = false;
    for (int i = 0; i < NEIGHBOURS; ++i) {
        GTexel n = neighbourOf(pixel, i);
        outline = outline || objectBorder(centre, n) || componentBorder(centre, n);
        faces = faces || faceBorder(centre, n);
    }
    return outline ? 1.0 : (faces ? 0.5 : 0.0);
}

// The input colour with the contour colour mixed in by `opacity` times its alpha; the input's
// alpha kept.
vec4 withContour(vec4 colour, float opacity)
{
    return vec4(mix(colour.rgb, Contour.rgb, Contour.a * opacity), colour.a);
}

#ifdef CONTOUR_SELECTION
uniform vec4 Selection;
// The references arrive masked: id bits outside the masks never decide.
uniform ivec4 OIEMask;
uniform ivec4 OIEIds;
uniform ivec4 CPFMask;
uniform ivec4 CPFIds;

bool selected(GTexel t) { return (t.ids & OIEMask) == OIEIds && (t.parts & CPFMask) == CPFIds; }

// The rim of the selection, on both sides: selected pixels next to unselected ones or to another
// object, and pixels next to a selected one that are unselected or border another object.
bool selectionOutlineAt(ivec2 pixel)
{
    GTexel centre = gTexelAt(pixel);
    bool anyUnselected = false;
    bool anySelected = false;
    bool otherObject = false;
    for (int i = 0; i < NEIGHBOURS; ++i) {
        GTexel n = neighbourOf(pixel, i);
        bool s = selected(n);
        anySelected = anySelected || s;
        anyUnselected = anyUnselected || !s;
        otherObject = otherObject || n.ids.x != centre.ids.x;
    }
    bool own = selected(centre);
    return (own && (anyUnselected || otherObject)) || ((!own || otherObject) && anySelected);
}

// The selection colour mixed in by its alpha, which the output takes.
vec4 withSelection(vec4 colour) { return vec4(mix(colour.rgb, Selection.rgb, Selection.a), Selection.a); }
#endif

#endif
