/*
 * Redraws a camera's finished image as a curved, striped tube screen on the CPU. Enabling the
 * component hooks it into the post-processing of the camera on the same object. For each image
 * OnRenderImage checks the camera and material, copies the settings into the material by name, and
 * lets ApplyEffect read them back while rewriting the pixels. Because the copy is repeated, a
 * changed setting shows in the next image. Disabling removes the hook and the material.
 */
#include "gameplay/visual/CRTCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

namespace KIV {

// An unset name yields the caller's fallback, so a misspelt one goes unnoticed.
float CRTMaterial::GetFloat(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

engine::Vector4 CRTMaterial::GetVector(const std::string& name) const {
    auto it = vectors.find(name);
    return it == vectors.end() ? engine::Vector4{} : it->second;
}

// Looks the camera up afresh on each call and creates the material if OnDisable dropped it.
// Without a camera the component disables itself, and callers must not go on.
bool CRTCamera::CheckResources() {
    _camera = gameObject()->GetComponent<engine::Camera>();
    if (!_camera) {
        engine::Log::Warning("The image effect CRTCamera on \"" + gameObject()->name() +
                             "\" has been disabled as it's not supported on the current platform.");
        SetEnabled(false);
        return false;
    }
    if (!blurMaterial) blurMaterial.emplace();
    return true;
}

void CRTCamera::FillMaterial(CRTMaterial& m) const {
    // The forces are strengths, the material holds brightness factors: a force of 0.2 becomes a
    // factor of 0.8, and 0 leaves the pixels unchanged.
    m.SetFloat("_VertsColor", 1.0f - verts_force);
    m.SetFloat("_VertsColor2", 1.0f - verts_force_2);
    m.SetFloat("_Distortion", Distortion);
    m.SetFloat("_Gamma", Gamma);
    m.SetFloat("_curvatureSet1", CurvatureSet1);
    m.SetFloat("_curvatureSet2", CurvatureSet2);
    m.SetFloat("_YExtra", YExtra);
    m.SetFloat("_rgb1R", rgb1.r);
    m.SetFloat("_rgb1G", rgb1.g);
    m.SetFloat("_rgb1B", rgb1.b);
    m.SetFloat("_rgb2R", rgb2.r);
    m.SetFloat("_rgb2G", rgb2.g);
    m.SetFloat("_rgb2B", rgb2.b);
    m.SetFloat("_dotWeight", DotWeight);
    // The integer value of scanSize becomes the number of scan lines; ApplyEffect reads it from
    // the y component.
    const float size = static_cast<float>(static_cast<int>(scanSize));
    m.SetVector("_TextureSize", {size, size, 0, 0});
}

void CRTCamera::ApplyEffect(const CRTMaterial& m, engine::CameraImage& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return;
    // Factors fall back to 1 and offsets to 0, so an unset name leaves its part of the effect
    // neutral.
    const float verts = m.GetFloat("_VertsColor", 1), verts2 = m.GetFloat("_VertsColor2", 1);
    const float distortion = m.GetFloat("_Distortion"), gamma = m.GetFloat("_Gamma", 1);
    const float curve1 = m.GetFloat("_curvatureSet1"), curve2 = m.GetFloat("_curvatureSet2");
    const float yExtra = m.GetFloat("_YExtra"), dotWeight = m.GetFloat("_dotWeight");
    const float rgb1[3] = {m.GetFloat("_rgb1R", 1), m.GetFloat("_rgb1G", 1), m.GetFloat("_rgb1B", 1)};
    const float rgb2[3] = {m.GetFloat("_rgb2R", 1), m.GetFloat("_rgb2G", 1), m.GetFloat("_rgb2B", 1)};
    const float lines = std::max(1.0f, m.GetVector("_TextureSize").y);
    // A copy, because the curvature reads from other positions than the one being written; reading
    // the image itself would pick up finished pixels.
    const std::vector<engine::Color32> src = image.pixels;
    for (int y = 0; y < h; ++y) {
        // Pixel centres mapped to -1..1, with 0 in the middle: row 0 of 4 gives -0.75.
        const float v = (y + 0.5f) / h * 2 - 1;
        // Scan lines: `lines` across the height, every second one weighted by verts2 and tinted rgb2.
        const bool oddLine = static_cast<long>(std::floor(((y + 0.5f) / h) * lines + yExtra)) % 2 != 0;
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w * 2 - 1;
            // Barrel curvature: the picture bulges, its corners fall off the screen.
            const float r2 = u * u + v * v;
            // The shift grows with the distance from the centre. With distortion times curve at
            // 0.1, a point near a corner has r2 close to 2 and samples near 1.2, outside the
            // picture, so it turns black.
            const float su = u * (1 + distortion * curve1 * r2), sv = v * (1 + distortion * curve2 * r2);
            engine::Color32& out = image.at(x, y);
            if (std::fabs(su) > 1 || std::fabs(sv) > 1) {
                out = {0, 0, 0, 255};
                continue;
            }
            // The clamp is needed at the edge: su of exactly 1 would give index w, one past the
            // last column.
            const int sx = std::clamp(static_cast<int>((su + 1) * 0.5f * w), 0, w - 1);
            const int sy = std::clamp(static_cast<int>((sv + 1) * 0.5f * h), 0, h - 1);
            // Nearest pixel, no blending. The cast comes before the multiplication so that the
            // index is computed in size_t rather than int.
            const engine::Color32 in = src[static_cast<std::size_t>(sy) * w + sx];
            const std::uint8_t channels[3] = {in.r, in.g, in.b};
            std::uint8_t result[3];
            for (int c = 0; c < 3; ++c) {
                float value = channels[c] / 255.0f;
                // Applied to the 0..1 value, so a gamma of 2 turns 0.5 into 0.25.
                if (gamma != 1) value = std::pow(value, gamma);
                value *= oddLine ? verts2 * rgb2[c] : rgb1[c];
                if (x % 2 == 1) value *= verts;  // the column mask
                const float dot = (x % 3 == c) ? 1.0f : 0.0f;  // an R, G, B triad across the columns
                // The column's own channel keeps its value and the other two lose dotWeight of
                // theirs: at 0.5 they are halved, at 0 the triad vanishes.
                value *= 1 + (dot - 1) * dotWeight;
                // Tints above 1 can push the value past white; without the clamp it would wrap in
                // the byte.
                result[c] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
            }
            out = {result[0], result[1], result[2], in.a};
        }
    }
}

void CRTCamera::OnRenderImage(engine::CameraImage& image) {
    if (!CheckResources()) return;  // the image stays as it was drawn
    FillMaterial(*blurMaterial);
    ApplyEffect(*blurMaterial, image);
}

void CRTCamera::OnEnable() {
    if (!CheckResources()) return;
    // The hook captures this, so it must not outlive the component; OnDisable takes it off again.
    _hook = _camera->AddPostProcess([this](engine::CameraImage& image) { OnRenderImage(image); });
}

void CRTCamera::OnDisable() {
    // A negative hook means none was added, as when OnEnable found no camera. Resetting it below
    // keeps a repeated call from removing it twice.
    if (_camera && _hook >= 0) _camera->RemovePostProcess(_hook);
    _hook = -1;
    blurMaterial.reset();  // the made material goes at once
}

void CRTCamera::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("verts_force", verts_force);
    v.Field("verts_force_2", verts_force_2);
    v.Field("Distortion", Distortion);
    v.Field("Gamma", Gamma);
    v.Field("YExtra", YExtra);
    v.Field("CurvatureSet1", CurvatureSet1);
    v.Field("CurvatureSet2", CurvatureSet2);
    v.Field("DotWeight", DotWeight);
    v.Field("scanSize", scanSize);
    v.Field("rgb1", rgb1);
    v.Field("rgb2", rgb2);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::CRTCamera);
