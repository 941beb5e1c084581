/*
 * Draws a frame with two shader programs, one for instanced meshes and one for canvas triangles.
 * The calls go in order: SetTarget sizes the off-screen framebuffer, DrawScene fills it, Present
 * copies it to the window, and DrawScreenUi draws on top. Meshes and textures are built on first
 * use and cached until destruction. GL state is shared between the steps, so each pass sets the
 * depth, blend and cull modes it depends on, and DrawScene puts depth writing back on at its end.
 */
#include "GlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/Content.h"
#include "engine/Log.h"
#include "frontend/Png.h"
#include "frontend/Shapes.h"

namespace engine::frontend {

namespace {

// Locations 0 to 2 advance per vertex and 3 to 10 per instance; they must match the attribute
// setup in Mesh. The model matrix arrives as three rows, each dotted with the point: row (1, 0, 0,
// 5) takes x = 2 to 7. Normals have rows of their own, without a translation.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec2 iUvOffset;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p));
    vNormal = vec3(dot(iNormal0, aNormal), dot(iNormal1, aNormal), dot(iNormal2, aNormal));
    vUv = aUv + iUvOffset;
    vColor = iColor;
    vDistance = length(world - uCamera);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The light direction is the way the light travels, so it is negated before the dot product. Fog
// computes how much of the surface colour to keep: in mode 1, with start 10 and end 50, a point 30
// away keeps 0.5. The 1e-4 floor avoids dividing by zero when start and end are equal. Fog leaves
// alpha alone.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, density
out vec4 oColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 c = base.rgb;
    if (uUnlit == 0) {
        float lit = max(dot(normalize(vNormal), -uLightDirection), 0.0);
        c *= uAmbient + uLightColor * lit;
    }
    float keep = 1.0;
    if (uFogMode == 1) keep = clamp((uFog.y - vDistance) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) keep = exp(-uFog.z * vDistance);
    else if (uFogMode == 3) keep = exp(-(uFog.z * vDistance) * (uFog.z * vDistance));
    oColor = vec4(mix(uFogColor, c, keep), base.a);
}
)";

// World and screen canvases share this program; only uTransform differs between them.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// The atlas has one channel, coverage, which scales alpha alone: a texel of 255 leaves the vertex
// colour whole and 0 makes it fully transparent.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
    oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Whether a shader or program built; if not, its log goes to `error`.
template <class GetNumber, class GetLog>
bool Built(GLuint id, GLenum status, GetNumber getNumber, GetLog getLog, const char* what,
           std::string& error) {
    // Shaders and programs are queried through different GL functions with the same signatures, so
    // the caller passes the pair that fits the id.
    GLint ok = 0;
    getNumber(id, status, &ok);
    if (ok) return true;
    char log[1024] = {};
    getLog(id, static_cast<GLsizei>(sizeof log), nullptr, log);
    error = std::string(what) + ": " + log;
    return false;
}

// Returns 0 on failure, which GL never gives out as a shader name, so callers can test the result
// directly.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    if (Built(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader", error)) return s;
    glDeleteShader(s);
    return 0;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertex, error);
    // The fragment shader is skipped when the vertex shader failed, so the error still describes
    // the first failure.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here; GL frees it together with the program,
    // so the caller has just one name to look after.
    glDeleteShader(v);
    glDeleteShader(f);
    if (Built(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader program", error)) return p;
    glDeleteProgram(p);
    return 0;
}

// Expects w * h * 4 bytes in tightly packed rows, and leaves the new texture bound on the active
// unit.
GLuint MakeTexture(int w, int h, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter below reads mip levels; without them the texture would be incomplete
    // and could not be sampled properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating lets an instance's UV offset run past 1 and scroll the picture round.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

void Uniform3(GLint at, Color c) {
    glUniform3f(at, c.r, c.g, c.b);
}

}  // namespace

// Needs both programs: if either fails, ok_ stays false, error_ holds the log and no other GL
// objects are made.
GlRenderer::GlRenderer(const ContentDatabase* content) : content_(content) {
    meshProgram_ = Link(kMeshVertex, kMeshFragment, error_);
    uiProgram_ = meshProgram_ ? Link(kUiVertex, kUiFragment, error_) : 0;
    if (!uiProgram_) return;
    // A uniform used in drawing must be listed here: looking up a missing name in the map would
    // insert location 0, which may belong to another uniform.
    for (const char* name : {"uViewProjection", "uCamera", "uTexture", "uLightDirection", "uLightColor",
                             "uAmbient", "uUnlit", "uFogMode", "uFogColor", "uFog"})
        meshUniforms_[name] = glGetUniformLocation(meshProgram_, name);
    uiTransform_ = glGetUniformLocation(uiProgram_, "uTransform");
    uiAtlas_ = glGetUniformLocation(uiProgram_, "uAtlas");
    // Stands in where a batch names no texture: multiplying by white leaves the instance colour
    // unchanged, so the shader needs no untextured branch.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiBuffer_);
    // The vertex array remembers, for each attribute, the buffer bound when its pointer is set, so
    // the buffer is bound first. Its storage is only allocated in DrawUi.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
    ok_ = true;
}

// The GL context must still be current. Names that were never created are 0 and are skipped, so
// this also works after a failed constructor.
GlRenderer::~GlRenderer() {
    FreeTarget();
    for (auto& [asset, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        const GLuint buffers[] = {m.vertices, m.indices, m.instances};
        glDeleteBuffers(3, buffers);
    }
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
    if (white_) glDeleteTextures(1, &white_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiBuffer_) glDeleteBuffers(1, &uiBuffer_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
}

void GlRenderer::FreeTarget() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    const GLuint buffers[] = {sceneColor_, sceneDepth_, resolveColor_};
    for (GLuint b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    // Zeroed so that a second call, from SetTarget or the destructor, does not delete names GL may
    // have given out again.
    sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = 0;
}

void GlRenderer::SetTarget(int width, int height, int samples) {
    GLint maxSize = 4096, maxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped to what the driver allows before the comparison below; otherwise an oversized
    // request would differ from the stored size and rebuild the target every frame.
    width = std::clamp(width, 1, static_cast<int>(maxSize));
    height = std::clamp(height, 1, static_cast<int>(maxSize));
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    // samples_ starts at -1, which no clamped value can equal, so the first call always builds the
    // target.
    if (width == width_ && height == height_ && samples == samples_) return;
    FreeTarget();
    width_ = width, height_ = height, samples_ = samples;
    // Makes one renderbuffer and its storage. Colour and depth of the scene must have the same
    // sample count, or the framebuffer is incomplete.
    auto storage = [&](GLuint& rb, GLenum format, int s) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (s > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    storage(sceneColor_, GL_RGBA8, samples);
    storage(sceneDepth_, GL_DEPTH_COMPONENT24, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    if (samples > 0) {
        // A multisampled picture is resolved at its own size before it is scaled into the window.
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        storage(resolveColor_, GL_RGBA8, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("window: the off-screen picture could not be made");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Builds the GPU copy of a mesh on first use. The cache key is the asset's address, so an asset
// must stay where it is while the renderer lives. The returned reference stays valid as more
// meshes are added, because std::map does not move its elements.
GlRenderer::GpuMesh& GlRenderer::Mesh(const Asset* mesh) {
    auto it = meshes_.find(mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh& m = meshes_[mesh];
    const MeshGeometry g = BuildShape(ShapeOfMesh(mesh->name), mesh->bounds);
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
    glGenBuffers(1, &m.instances);
    // Everything up to the unbinding is recorded in this vertex array, so drawing later needs only
    // this one bind for its attributes and indices.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)),
                 g.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Unlike the array buffer, the index buffer binding belongs to the vertex array itself, so it
    // has to be made while m.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint16_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(g.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const auto istride = static_cast<GLsizei>(sizeof(InstanceData));
    struct Attribute {
        GLuint location;
        GLint size;
        size_t offset;
    };
    // A matrix is spread over several attributes, one per row: model rows are four floats, 16
    // bytes apart, and normal rows three floats, 12 bytes apart. Changing InstanceData's layout
    // means changing this table and the vertex shader with it.
    const Attribute attributes[] = {{3, 4, offsetof(InstanceData, model)},
                                    {4, 4, offsetof(InstanceData, model) + 4 * sizeof(float)},
                                    {5, 4, offsetof(InstanceData, model) + 8 * sizeof(float)},
                                    {6, 3, offsetof(InstanceData, normal)},
                                    {7, 3, offsetof(InstanceData, normal) + 3 * sizeof(float)},
                                    {8, 3, offsetof(InstanceData, normal) + 6 * sizeof(float)},
                                    {9, 4, offsetof(InstanceData, color)},
                                    {10, 2, offsetof(InstanceData, uvOffset)}};
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(a.offset));
        // Moves on once per instance instead of once per vertex, so all vertices of a copy see the
        // same transform and colour.
        glVertexAttribDivisor(a.location, 1);
    }
    // Unbound so that a later index buffer binding cannot change this mesh's.
    glBindVertexArray(0);
    return m;
}

// An empty name gives the white texture. The checker is cached like a real picture, so a file that
// fails to load is read and logged only once.
GLuint GlRenderer::TextureFor(const std::string& name) {
    if (name.empty()) return white_;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    Picture picture;
    const Asset* asset = content_ ? content_->FindAsset(AssetKind::Texture, name).Get() : nullptr;
    if (asset && !asset->file.empty()) {
        std::string error;
        if (!ReadPng((content_->Root() / asset->file).string(), picture, error)) {
            Log::Error("texture " + name + ": " + error);
            // Drops whatever was read before the failure, so the width test below picks the
            // checker.
            picture = {};
        }
    }
    if (picture.width == 0) {
        // No picture: a checker in the name's own colour, so that a texture and its scrolling still show.
        const Color tint = SpriteTint(name);
        picture.width = picture.height = 64;
        picture.rgba.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Squares are 16 texels wide: (20, 5) gives 1 + 0, odd and dark, while (20, 20)
                // gives 1 + 1, even and light.
                const bool dark = ((x / 16) + (y / 16)) % 2 == 1;
                const float k = dark ? 0.7f : 1.0f;
                uint8_t* p = &picture.rgba[static_cast<size_t>(y * 64 + x) * 4];
                p[0] = static_cast<uint8_t>(255 * tint.r * k);
                p[1] = static_cast<uint8_t>(255 * tint.g * k);
                p[2] = static_cast<uint8_t>(255 * tint.b * k);
                p[3] = 255;
            }
    }
    return textures_[name] = MakeTexture(picture.width, picture.height, picture.rgba.data());
}

// Expects the mesh program in use with the frame's uniforms set, and depth, blend and cull modes
// chosen by the caller. It sets only what changes per batch: texture, unlit flag and winding.
void GlRenderer::DrawBatches(const std::vector<DrawBatch>& batches) {
    for (const DrawBatch& batch : batches) {
        if (batch.instances.empty() || !batch.mesh) continue;
        GpuMesh& m = Mesh(batch.mesh);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        const size_t bytes = batch.instances.size() * sizeof(InstanceData);
        // Grows to at least double, so a slowly rising count does not reallocate every frame: from
        // a capacity of 10, 12 instances make it 20 and 50 make it 50.
        if (batch.instances.size() > m.capacity) {
            m.capacity = std::max(batch.instances.size(), m.capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity * sizeof(InstanceData)), nullptr,
                         GL_STREAM_DRAW);
        }
        // Batches with the same mesh overwrite the same buffer. GL runs commands in order, so an
        // earlier draw still sees its own instances.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.instances.data());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
        glUniform1i(meshUniforms_["uUnlit"], batch.unlit ? 1 : 0);
        // Our faces wind clockwise as the camera sees their fronts; a mirrored transform turns that round.
        glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
        // With an index buffer in the vertex array, the null pointer means offset 0 in it. The
        // index type must match the uint16_t indices uploaded in Mesh.
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

// Draws one canvas as plain triangles in the order of its vertices. It leaves the UI program in
// use, so mesh drawing after it must select its own program again.
void GlRenderer::DrawUi(const UiCanvasDraw& canvas, const Mat4& transform, GLuint atlas) {
    if (canvas.vertices.empty()) return;
    glUseProgram(uiProgram_);
    glUniformMatrix4fv(uiTransform_, 1, GL_FALSE, transform.m);
    glUniform1i(uiAtlas_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    // Same growth rule as the instance buffer; the one buffer serves all canvases in turn.
    if (canvas.vertices.size() > uiCapacity_) {
        uiCapacity_ = std::max(canvas.vertices.size(), uiCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_ * sizeof(UiVertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(canvas.vertices.size() * sizeof(UiVertex)),
                    canvas.vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(canvas.vertices.size()));
    ++drawCalls_;
    glBindVertexArray(0);
}

// Opaque meshes come first and fill the depth buffer, then world canvases, then see-through
// meshes, which are tested against that depth and blended over what is already there.
void GlRenderer::DrawScene(const SceneFrame& scene, const UiFrame& ui, GLuint atlas) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width_, height_);
    if (samples_ > 0) glEnable(GL_MULTISAMPLE);
    const Color bg = scene.background;
    glClearColor(bg.r, bg.g, bg.b, 1);
    // glClear obeys the depth mask: with writing off, last frame's depths would stay and hide
    // parts of the new picture.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the picture is just the background; world canvases are left out as well,
    // since they need the same view.
    if (!scene.hasCamera) return;

    // Applied right to left: the view takes world points to camera space, then the projection
    // takes them to clip space.
    const Mat4 viewProjection = scene.projection * scene.view;
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(meshUniforms_["uViewProjection"], 1, GL_FALSE, viewProjection.m);
    glUniform3f(meshUniforms_["uCamera"], scene.cameraPosition.x, scene.cameraPosition.y,
                scene.cameraPosition.z);
    glUniform1i(meshUniforms_["uTexture"], 0);
    glUniform3f(meshUniforms_["uLightDirection"], scene.lightDirection.x, scene.lightDirection.y,
                scene.lightDirection.z);
    Uniform3(meshUniforms_["uLightColor"], scene.lightColor);
    Uniform3(meshUniforms_["uAmbient"], scene.ambient);
    // The mode's number goes straight to the shader, which tests for 1, 2 and 3; 0 means no fog,
    // so the enum and the shader must agree.
    glUniform1i(meshUniforms_["uFogMode"], scene.fog.fog ? static_cast<int>(scene.fog.fogMode) : 0);
    Uniform3(meshUniforms_["uFogColor"], scene.fog.fogColor);
    glUniform3f(meshUniforms_["uFog"], scene.fog.fogStart, scene.fog.fogEnd, scene.fog.fogDensity);

    glEnable(GL_DEPTH_TEST);
    // A fragment at equal depth passes, so of two surfaces in exactly the same place the one drawn
    // later shows.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    DrawBatches(scene.opaque);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested but no longer written: opaque meshes hide what lies behind them, while
    // blended surfaces do not cut holes in each other.
    glDepthMask(GL_FALSE);
    // Canvases are to be seen from both sides, so culling is off for them and comes back for the
    // meshes.
    glDisable(GL_CULL_FACE);
    for (const UiCanvasDraw& canvas : ui.canvases)
        if (canvas.world) DrawUi(canvas, viewProjection, atlas);
    // DrawUi may have switched programs. The uniforms set above belong to the mesh program and
    // keep their values, so they need not be sent again.
    glUseProgram(meshProgram_);
    glEnable(GL_CULL_FACE);
    DrawBatches(scene.seeThrough);
    // Depth testing, culling and blending are left off here, so later passes turn on what they
    // need.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void GlRenderer::Present(int windowWidth, int windowHeight, int x, int y, int w, int h) {
    GLuint source = sceneFbo_;
    // A multisampled framebuffer can only be resolved between equal rectangles, so scaling it
    // takes two copies: first into resolveFbo_ at full size, then from there into the window.
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFbo_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The clear covers the whole window, leaving black bars wherever the picture's rectangle does
    // not reach.
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal size each pixel is copied exactly; otherwise, say 1280x720 into 1920x1080,
    // neighbours are blended linearly.
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      w == width_ && h == height_ ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Must follow Present, which leaves the window's framebuffer bound and whose clear would wipe
// anything drawn earlier.
void GlRenderer::DrawScreenUi(const UiFrame& ui, GLuint atlas, int windowWidth, int windowHeight) {
    glViewport(0, 0, windowWidth, windowHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // One unit is one window pixel, so text is not scaled along with the off-screen picture.
    const Mat4 ortho = Mat4::Ortho(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    for (const UiCanvasDraw& canvas : ui.canvases)
        if (!canvas.world) DrawUi(canvas, ortho, atlas);
    glDisable(GL_BLEND);
}

}  // namespace engine::frontend
