#pragma once
// The renderer's GL header in the browser build: WebGL 2 through emcc's OpenGL ES 3.0 headers (no loader).
#include <GLES3/gl3.h>
