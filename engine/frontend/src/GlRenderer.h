// OpenGL 3.3 drawing of a frame: the 3-D view into an off-screen target at the screen's resolution (with
// the anti-aliasing samples asked for), world canvases into it with its depth, then that picture scaled
// into the window and the screen canvases over it at the window's own resolution.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>

#include "frontend/SceneBatches.h"
#include "frontend/UiLayout.h"

namespace engine {
class ContentDatabase;
}

namespace engine::frontend {

class GlRenderer {
  public:
    // Needs a current GL 3.3 core context. `content` finds texture pictures; may be null.
    explicit GlRenderer(const ContentDatabase* content);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    // The picture's size and samples for this frame; remade when they change.
    void SetTarget(int width, int height, int samples);
    int TargetWidth() const { return width_; }
    int TargetHeight() const { return height_; }
    int Samples() const { return samples_; }

    void DrawScene(const SceneFrame& scene, const UiFrame& ui, GLuint atlas);
    // The picture into the window's rect (x, y, w, h from the bottom left), black around it.
    void Present(int windowWidth, int windowHeight, int x, int y, int w, int h);
    void DrawScreenUi(const UiFrame& ui, GLuint atlas, int windowWidth, int windowHeight);

    // Draw calls since the last reset.
    int DrawCalls() const { return drawCalls_; }
    void ResetCounters() { drawCalls_ = 0; }

  private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei count = 0;
        size_t capacity = 0;  // instances the instance buffer holds
    };
    GpuMesh& Mesh(const Asset* mesh);
    GLuint TextureFor(const std::string& name);
    void DrawBatches(const std::vector<DrawBatch>& batches);
    void DrawUi(const UiCanvasDraw& canvas, const Mat4& transform, GLuint atlas);
    void FreeTarget();

    const ContentDatabase* content_;
    bool ok_ = false;
    std::string error_;
    GLuint meshProgram_ = 0, uiProgram_ = 0;
    std::map<std::string, GLint> meshUniforms_;
    GLint uiTransform_ = -1, uiAtlas_ = -1;
    std::map<const Asset*, GpuMesh> meshes_;
    std::map<std::string, GLuint> textures_;
    GLuint white_ = 0;
    GLuint uiVao_ = 0, uiBuffer_ = 0;
    size_t uiCapacity_ = 0;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1;
    int drawCalls_ = 0;
};

}  // namespace engine::frontend
