#pragma once
// What differs when the renderer runs on WebGL 2 (the browser build) rather than OpenGL ES 3.0, all of it:
// - the GL header: the browser build's <epoxy/gl.h> is a stand-in for emcc's <GLES3/gl3.h> (no loader);
// - no fence per frame: WebGL refuses a client wait longer than 0 ns, and the browser presents every
//   frame on its own animation frame, so frames never pile up the way they can without a presenting swap;
// - the context comes from the web host (html5.h) and is always ES-flavoured (GLSL ES 3.00).
// The four shader programs, the buffers, instancing and the atlas texture are the same everywhere.

#ifdef __EMSCRIPTEN__
inline constexpr bool GL_FRAME_FENCE = false;
#else
inline constexpr bool GL_FRAME_FENCE = true;
#endif
