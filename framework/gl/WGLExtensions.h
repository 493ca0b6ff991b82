/*
 * Supplies constants for attribute lists and the types through which driver entry points are
 * called. Each constant is guarded, so a definition from a header included earlier stands. The
 * function types sit in the namespace, apart from any global ones of the same name.
 */
#pragma once

// The parts of the WGL extensions that the framework uses: WGL_ARB_extensions_string,
// WGL_ARB_create_context with its profile attribute, and WGL_ARB_pixel_format with the attributes
// of WGL_ARB_multisample and WGL_NV_multisample_coverage. Written out here because not every
// platform's headers carry them.

#include <windows.h>

#ifndef WGL_CONTEXT_MAJOR_VERSION_ARB
// An attribute name: in a list it is followed by its value, and a 0 in the place of a name ends
// the list.
#define WGL_CONTEXT_MAJOR_VERSION_ARB 0x2091
#endif
#ifndef WGL_CONTEXT_MINOR_VERSION_ARB
#define WGL_CONTEXT_MINOR_VERSION_ARB 0x2092
#endif
#ifndef WGL_CONTEXT_FLAGS_ARB
#define WGL_CONTEXT_FLAGS_ARB 0x2094
#endif
#ifndef WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB
// A bit for the value of WGL_CONTEXT_FLAGS_ARB, not an attribute name.
#define WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB 0x0002
#endif
#ifndef WGL_CONTEXT_PROFILE_MASK_ARB
#define WGL_CONTEXT_PROFILE_MASK_ARB 0x9126
#endif
#ifndef WGL_CONTEXT_CORE_PROFILE_BIT_ARB
#define WGL_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001
#endif

#ifndef WGL_DRAW_TO_WINDOW_ARB
#define WGL_DRAW_TO_WINDOW_ARB 0x2001
#endif
#ifndef WGL_ACCELERATION_ARB
#define WGL_ACCELERATION_ARB 0x2003
#endif
#ifndef WGL_DOUBLE_BUFFER_ARB
#define WGL_DOUBLE_BUFFER_ARB 0x2011
#endif
#ifndef WGL_COLOR_BITS_ARB
#define WGL_COLOR_BITS_ARB 0x2014
#endif
#ifndef WGL_ALPHA_BITS_ARB
#define WGL_ALPHA_BITS_ARB 0x201B
#endif
#ifndef WGL_DEPTH_BITS_ARB
#define WGL_DEPTH_BITS_ARB 0x2022
#endif
#ifndef WGL_STENCIL_BITS_ARB
#define WGL_STENCIL_BITS_ARB 0x2023
#endif
#ifndef WGL_FULL_ACCELERATION_ARB
// A value for WGL_ACCELERATION_ARB, not an attribute name.
#define WGL_FULL_ACCELERATION_ARB 0x2027
#endif
#ifndef WGL_SAMPLE_BUFFERS_ARB
#define WGL_SAMPLE_BUFFERS_ARB 0x2041
#endif
#ifndef WGL_SAMPLES_ARB
#define WGL_SAMPLES_ARB 0x2042
#endif
#ifndef WGL_COLOR_SAMPLES_NV
#define WGL_COLOR_SAMPLES_NV 0x20B9
#endif

namespace tovrel {

typedef const char*(WINAPI* PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC hdc);
typedef HGLRC(WINAPI* PFNWGLCREATECONTEXTATTRIBSARBPROC)(HDC hDC, HGLRC hShareContext, const int* attribList);
// TRUE can come with a count of 0 when no format matches, so callers have to check nNumFormats as
// well.
typedef BOOL(WINAPI* PFNWGLCHOOSEPIXELFORMATARBPROC)(HDC hdc, const int* piAttribIList, const FLOAT* pfAttribFList,
                                                    UINT nMaxFormats, int* piFormats, UINT* nNumFormats);

} // namespace tovrel
