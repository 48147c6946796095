// The loadables queue of the scene loader and its load run.
#include <algorithm>
#include <cmath>

#include "core/CoroutineHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/Loadable.h"
#include "core/SceneLoaderBase.h"
#include "core/SceneLoaderPanels.h"
#include "engine/time/Time.h"

namespace KIV::SceneManagement {

// Null and finished loadables are ignored. Nothing filters duplicates: the same object added twice
// takes two places in the queue and in the progress share.
void SceneLoaderBase::AddLoadable(const std::shared_ptr<ILoadable>& loadable) {
    if (!loadable || loadable->isDone()) return;
    loaddable_list.push_back(loadable);
}

// Removal goes by identifier, so other entries with the same identifier are disposed and erased as
// well.
void SceneLoaderBase::RemoveLoadable(const std::shared_ptr<ILoadable>& loadable) {
    if (!loadable || loadable->isDone()) return;
    RemoveLoadable(loadable->identifier());
}

void SceneLoaderBase::RemoveLoadable(std::string_view identifier) {
    if (identifier.empty()) return;
    for (auto it = loaddable_list.begin(); it != loaddable_list.end();) {
        if ((*it)->identifier() != identifier) {
            ++it;
            continue;
        }
        try {
            (*it)->Dispose();
        } catch (...) {
            KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "Loadable", std::current_exception());
        }
        // Reached even when Dispose threw, so a failing loadable still leaves the queue.
        it = loaddable_list.erase(it);
    }
}

// Has a side effect: once no entry is unfinished, the finished ones are cleared out.
bool SceneLoaderBase::IsResourcesAreWaiting() {
    for (auto& l : loaddable_list)
        if (!l->isDone()) return true;
    loaddable_list.clear();
    return false;
}

std::shared_ptr<LoadResources> SceneLoaderBase::LoadResourcesAction() {
    if (!IsResourcesAreWaiting()) {
        Log(KIVDebug::SceneLoader, "Not found waiting respurces for target scene");
        return nullptr;
    }
    return std::make_shared<LoadResources>();
}

void SceneLoaderBase::ChangeLoadProgress(float value) {
    // Exceptions from progress handlers stop here, so a faulty listener cannot break the load run
    // that reports through this method.
    if (!OnLoadProgressChange) return;
    try {
        OnLoadProgressChange.Invoke(value);
    } catch (...) {
        KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "OnLoadProgressChange", std::current_exception());
    }
}

namespace {
// Runs a loadable's routine and keeps what its body throws from reaching the task host.
engine::Routine Guarded(engine::Routine body, std::shared_ptr<bool> failed) {
    try {
        co_await std::move(body);
    } catch (...) {
        *failed = true;
        KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "Loadable", std::current_exception());
    }
}
}  // namespace

// Both pointers are taken by value so that the coroutine keeps the loadable and the run alive
// across its waits, even if the queue drops the entry.
engine::Routine SceneLoaderBase::HandleLoadable(std::shared_ptr<ILoadable> loadable, std::shared_ptr<LoadResources> run) {
    Log(KIVDebug::SceneLoader, "Load resources for scene: " + loadable->identifier());
    engine::Routine body;
    auto failed = std::make_shared<bool>(false);
    // GetEnumerator can throw before there is a routine for Guarded to wrap, so it needs its own
    // catch.
    try {
        body = loadable->GetEnumerator();
    } catch (...) {
        *failed = true;
        KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "Loadable", std::current_exception());
    }
    if (body.valid()) {
        // Its own task, so the run can read the progress every frame while the work goes on.
        engine::TaskHandle task = CoroutineHandler::Start(Guarded(std::move(body), failed));
        // Done also covers a loadable disposed meanwhile: its abandoned work is stopped.
        while (task.running() && !loadable->isDone()) {
            run->UpdateLoadPercent(loadable->progress());
            co_await engine::NextFrame{};
            // The task may have ended during the wait; testing again avoids putting up a message
            // for finished work.
            if (task.running()) run->HandleMessage(loadable->GetProgressBytesString());
        }
        if (task.running()) CoroutineHandler::Stop(task);
        run->UpdateLoadPercent(loadable->progress());
    }
    // A loadable that broke without saying it is done would be taken again and again.
    if (*failed && !loadable->isDone()) {
        try {
            loadable->Dispose();
        } catch (...) {
            KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "Loadable", std::current_exception());
        }
    }
    // Even a loadable without a routine waits here, so the loop in Body cannot spin through the
    // queue within one frame.
    co_await engine::EndOfFrame{};
}

// --- LoadResources

LoadResources::LoadResources() {
    loading_message = LoaderPanels::CurrentLanguageIsRussian() ? " Пожалуйста, подождите, скачивается обновление."
                                                               : " Please wait, the update is downloading.";
    Log(KIVDebug::SceneLoader,
        "Load resources for scene count: " + std::to_string(SceneLoaderBase::loadables().size()));
}

// shared_from_this requires the run to be owned by a shared_ptr, as LoadResourcesAction creates
// it. Body then keeps that ownership in its parameter.
engine::Routine LoadResources::Run() { return Body(shared_from_this()); }

engine::Routine LoadResources::Body(std::shared_ptr<LoadResources> self) {
    for (;;) {
        if (!self->continueLoad) {
            // HandleMessage is not called once a task has ended, so a message still showing is
            // taken down here.
            if (self->service_mes) {
                self->service_mes = false;
                LoaderPanels::HideDownloadMessage();
            }
            SceneLoaderBase::ClearLoadables();
            Log(KIVDebug::SceneLoader, "Load resources for scene done!");
            co_return;
        }
        // Cleared before the walk too, so a queue emptied meanwhile ends the run.
        self->continueLoad = false;
        std::shared_ptr<ILoadable> next;
        const auto& queue = SceneLoaderBase::loadables();
        std::size_t position = 0;
        for (auto& l : queue) {
            if (!l->isDone()) {
                self->continueLoad = true;
                // Finished entries stay queued until the run ends, so the position measures
                // completed work: with four entries and the first one done, this gives 1 / 4 =
                // 0.25.
                self->done_percent = static_cast<float>(position) / static_cast<float>(queue.size());
                next = l;
                break;
            }
            ++position;
        }
        if (next)
            co_await SceneLoaderBase::HandleLoadable(next, self);
        else
            co_await engine::NextFrame{};
    }
}

// Each entry owns an equal band of the bar. With four entries, done_percent 0.25 and progress 0.5,
// the target is 0.25 + 0.125 = 0.375.
void LoadResources::UpdateLoadPercent(float progress) {
    const std::size_t count = SceneLoaderBase::loadables().size();
    // The queue may have been emptied meanwhile: the band is then the one reached.
    float target = count > 0 ? done_percent + progress / static_cast<float>(count) : done_percent;
    // Has to come before the clamp, because std::clamp would let a NaN through.
    if (!std::isfinite(target)) target = done_percent;
    target = std::clamp(target, 0.0f, 1.0f);
    // The shown value moves by at most deltaTime per call and never overshoots: from 0.30 towards
    // 0.375 with a deltaTime of 0.02 it becomes 0.32. It can also fall when the target drops.
    const float step = engine::Time::deltaTime();
    if (load_percent < target)
        load_percent = std::min(target, load_percent + step);
    else
        load_percent = std::max(target, load_percent - step);
    SceneLoaderBase::ChangeLoadProgress(load_percent);
}

// service_mes remembers that this run put the message up, so empty text hides it once and leaves
// the panel alone otherwise.
void LoadResources::HandleMessage(const std::string& bytes) {
    if (!bytes.empty()) {
        service_mes = true;
        LoaderPanels::ShowDownloadMessage(bytes + loading_message);
    } else if (service_mes) {
        service_mes = false;
        LoaderPanels::HideDownloadMessage();
    }
}

}  // namespace KIV::SceneManagement
