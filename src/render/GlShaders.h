#pragma once
// The renderer's GLSL programs. Written once in GLSL ES 3.00; for a desktop 3.3 core context only the
// version line changes.

#include <epoxy/gl.h>

#include <string>

enum class ShaderKind
{
    Mesh,     // instanced lit / unlit meshes with fog
    Quad,     // textured, coloured triangles: sprites, labels, lines, the canvas
    Particle, // instanced billboards: facing the camera, or lying on the ground (contact shadows)
    Screen    // full-screen passes: the sky gradient and the vignette
};

// Compiles and links one program; throws std::runtime_error with the driver's log on failure.
GLuint CreateProgram(ShaderKind kind, bool gles);
