// Device contexts over a surface the caller keeps (a window's back buffer, the screen): what the
// window layer needs of the drawing layer to hand out window DCs.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gdi {

// Draws into the surface with logical (0, 0) at origin, clipped to visible (surface coordinates).
// The surface must outlive the DC.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const RECT& visible);
// Frees a DC of CreateSurfaceDC; false (and nothing done) for memory DCs and unknown handles.
bool ReleaseSurfaceDC(HDC hdc);

}  // namespace gdi
