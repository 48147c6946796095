#pragma once
// An old-television look on a camera, as our own effect on the camera's
// post-process hook (the engine has no shaders). The settings reach the effect
// only through the material values, as a shader's would: scan lines, a
// column mask, an RGB dot mask, barrel curvature and gamma.

#include <map>
#include <optional>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Math.h"
#include "engine/render/Camera.h"

namespace KIV {

// The named values the effect reads.
struct CRTMaterial {
    std::map<std::string, float> floats;
    std::map<std::string, engine::Vector4> vectors;
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    void SetVector(const std::string& name, engine::Vector4 v) { vectors[name] = v; }
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    engine::Vector4 GetVector(const std::string& name) const;
};

class CRTCamera : public engine::Behaviour {
  public:
    enum class CRTScanLinesSizes : int { S32 = 32, S64 = 64, S128 = 128, S256 = 256, S512 = 512, S1024 = 1024 };

    std::optional<CRTMaterial> blurMaterial;
    float verts_force = 0.0f;    // 0..1
    float verts_force_2 = 0.0f;  // 0..1
    float Distortion = 0.1f;
    float Gamma = 1.0f;
    float YExtra = 0.5f;
    float CurvatureSet1 = 0.5f;
    float CurvatureSet2 = 1.0f;
    float DotWeight = 1.0f;
    CRTScanLinesSizes scanSize = CRTScanLinesSizes::S512;
    engine::Color rgb1 = engine::Color::white();
    engine::Color rgb2 = engine::Color::white();

    // Makes the material when missing; false (and the component disabled, with
    // a line) when the object has no camera to work on.
    bool CheckResources();
    // The values of the settings, as the effect reads them.
    void FillMaterial(CRTMaterial& m) const;
    // The effect itself: reads src, writes the result back into it.
    static void ApplyEffect(const CRTMaterial& m, engine::CameraImage& image);

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void OnRenderImage(engine::CameraImage& image);
    engine::Camera* _camera = nullptr;
    int _hook = -1;
};

}  // namespace KIV
