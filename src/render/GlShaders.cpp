/*
 * Holds the GLSL bodies of four programs and builds them on demand. CreateProgram picks a vertex
 * and a fragment body by kind, Compile puts the version line in front of each and compiles it, and
 * the linked program goes to the caller. Quads and particles share one fragment body, so their
 * vertex bodies must write the same varyings.
 */
#include "render/GlShaders.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace
{
const char* const MESH_VS = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec4 i_Model0;
layout(location = 4) in vec4 i_Model1;
layout(location = 5) in vec4 i_Model2;
layout(location = 6) in vec4 i_Model3;
layout(location = 7) in vec4 i_Color;
layout(location = 8) in vec4 i_Params;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraPos;
out vec3 v_Normal;
out vec4 v_Color;
out vec3 v_ToEye;
out float v_Distance;
out float v_Lit;
out float v_Glow;
void main()
{
    mat4 model = mat4(i_Model0, i_Model1, i_Model2, i_Model3);
    vec4 world = model * vec4(a_Position, 1.0);
    v_Normal = transpose(inverse(mat3(model))) * a_Normal;
    // A vertex alpha above 1 marks a part that glows by itself (see MeshData.h).
    v_Glow = clamp(a_Color.a - 1.0, 0.0, 1.0);
    v_Color = vec4(a_Color.rgb, min(a_Color.a, 1.0)) * i_Color;
    v_ToEye = u_CameraPos - world.xyz;
    v_Distance = length(v_ToEye);
    v_Lit = i_Params.x;
    gl_Position = u_ViewProj * world;
}
)";

// u_SunDirection points from the sun to the scene and must come in with unit length, as it isn't
// normalised here. With v_Lit at 0 the plain colour shows without fog; at 1, a glow of 0.3 takes
// 70% of the lit colour. Fog ignores glow, so glowing parts fade with distance too.
const char* const MESH_FS = R"(
in vec3 v_Normal;
in vec4 v_Color;
in vec3 v_ToEye;
in float v_Distance;
in float v_Lit;
in float v_Glow;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec3 u_GroundAmbient;
uniform vec3 u_FogColor;
uniform vec2 u_Fog;
out vec4 o_Color;
void main()
{
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, -u_SunDirection), 0.0);
    // A little light from below the horizon too, so faces turned away from the sun keep their shape.
    float back = max(dot(n, u_SunDirection), 0.0) * 0.15;
    // Fill from the sky above and the rock below, so tops, sides and undersides each read apart.
    vec3 ambient = mix(u_GroundAmbient, u_Ambient, n.y * 0.5 + 0.5);
    // A thin cool edge where a face turns away from the eye lifts silhouettes off the dark ground.
    float edge = pow(1.0 - max(dot(n, normalize(v_ToEye)), 0.0), 3.0) * 0.35;
    vec3 lit = v_Color.rgb * (ambient + u_SunColor * (diffuse + back)) + u_Ambient * edge;
    vec3 c = mix(v_Color.rgb, lit, v_Lit * (1.0 - v_Glow));
    float fog = clamp((v_Distance - u_Fog.x) / max(u_Fog.y - u_Fog.x, 0.001), 0.0, 1.0) * v_Lit;
    o_Color = vec4(mix(c, u_FogColor, fog), v_Color.a);
}
)";

const char* const QUAD_VS = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_Matrix;
out vec2 v_Uv;
out vec4 v_Color;
void main()
{
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_Matrix * vec4(a_Position, 1.0);
}
)";

const char* const QUAD_FS = R"(
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Atlas;
out vec4 o_Color;
void main()
{
    o_Color = texture(u_Atlas, v_Uv) * v_Color;
}
)";

// Corners run from -1 to 1, so w is half the width: with unit camera axes, 0.5 gives a quad one
// unit wide. Corner (-1, -1) takes u_UvRect.xy and (1, 1) takes u_UvRect.zw.
const char* const PARTICLE_VS = R"(
layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 i_PositionSize;
layout(location = 2) in vec4 i_Color;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
uniform vec4 u_UvRect;
out vec2 v_Uv;
out vec4 v_Color;
void main()
{
    vec3 world = i_PositionSize.xyz + (u_CameraRight * a_Corner.x + u_CameraUp * a_Corner.y) * i_PositionSize.w;
    v_Uv = mix(u_UvRect.xy, u_UvRect.zw, a_Corner * 0.5 + 0.5);
    v_Color = i_Color;
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
)";

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3) in clip space, so v_Position runs from
// 0 to 1 over the visible part. No attributes are read.
const char* const SCREEN_VS = R"(
out vec2 v_Position;
void main()
{
    // One triangle that covers the screen, made from the vertex index alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_Position = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vignette is black with its strength in alpha, so it needs blending. In a corner d is 0.55 by
// 0.45, about 0.71 long, which gives 0.98 of u_Vignette; the centre stays clear.
const char* const SCREEN_FS = R"(
in vec2 v_Position;
uniform vec4 u_Top;
uniform vec4 u_Bottom;
uniform float u_Vignette; // negative: draw the sky; otherwise the vignette's strength
out vec4 o_Color;
void main()
{
    if (u_Vignette < 0.0)
    {
        o_Color = mix(u_Bottom, u_Top, clamp(v_Position.y, 0.0, 1.0));
        return;
    }
    vec2 d = (v_Position - 0.5) * vec2(1.1, 0.9);
    float edge = smoothstep(0.25, 0.75, length(d));
    o_Color = vec4(0.0, 0.0, 0.0, edge * u_Vignette);
}
)";

GLuint Compile(GLenum stage, const char* body, bool gles)
{
    // The version line has to come first, and GLSL ES has no default float precision for fragment
    // shaders.
    std::string source = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    source += body;
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader compile failed: ") + log.data());
    }
    return shader;
}
} // namespace

GLuint CreateProgram(ShaderKind kind, bool gles)
{
    const char* vs = kind == ShaderKind::Mesh       ? MESH_VS
                     : kind == ShaderKind::Quad     ? QUAD_VS
                     : kind == ShaderKind::Particle ? PARTICLE_VS
                                                    : SCREEN_VS;
    const char* fs = kind == ShaderKind::Mesh ? MESH_FS : kind == ShaderKind::Screen ? SCREEN_FS : QUAD_FS;
    GLuint program = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs, gles);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, gles);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them once the program lets go of them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
    return program;
}
