#pragma once
// AsyncOperation: the progress of a scene load or unload.
//
// A load reads its file in the first FrameStart after the request (progress
// 0.9), then activates in the next FrameStart when allowSceneActivation is
// set, otherwise in the first FrameStart after it is set (progress 1, isDone).
// Operations run one at a time in request order: a held activation holds the
// operations queued after it. A load whose data is bad ends with failed() true,
// isDone() true, progress 1, one error line, and the loaded scenes untouched.

#include <string>

#include "engine/object/Event.h"

namespace engine {

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    int priority = 0;  // kept for callers; operations run in request order
    // Raised once when the operation is done (also when it failed).
    Event<AsyncOperation&> completed;

    // --- Driven by the scene manager.
    void SetProgress(float p) { progress_ = p; }
    void Finish(bool failed, std::string error = {}) {
        progress_ = 1.0f;
        done_ = true;
        failed_ = failed;
        error_ = std::move(error);
        completed.Invoke(*this);
    }

  private:
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    bool allowActivation_ = true;
    std::string error_;
};

}  // namespace engine
