// The runtime: owns the objects of every loaded scene and runs the frame loop.
//
// One frame, always in this order (Runtime::Step is the one place that says it):
//   1. apply scene loads requested since the last frame ended (requests made outside a frame)
//   2. time: frame time = (fixed or real frame time, at most MaxFrameTime) x time scale;
//      time since the scene loaded += frame time
//   3. input: this frame's snapshot of keys, buttons and axes
//   4. fixed physics steps on scaled time (none at time scale 0), each with its trigger callbacks;
//      inside them the frame time reads as the step length
//   5. creation of components not yet created (priority, then creation order); a component whose
//      destruction was asked for before its creation is never created
//   6. per-frame callbacks (also at time scale 0, with frame time 0)
//   7. delayed calls that are due (due-time order, ties in scheduling order)
//   8. animation and navigation advance
//   9. after-frame callbacks
//  10. end of frame: deferred destroys, then the requested scene loads
//
// Delayed calls: a component's own method, by name, once after a delay or repeating (first delay, then
// interval), on scaled time: nothing comes due at time scale 0. A call never runs inside the call that
// scheduled it (a delay of 0 runs at the next delayed-call step). A repeating call runs at most once per
// frame; its next due time is the previous due time plus the interval. Scheduling again adds another
// call. Disabling a component or deactivating its object does not cancel its calls (they still run);
// asking for its destruction cancels them at once.
//
// Scenes: loading replaces (every object not marked persistent is disabled and destroyed, with its pending
// calls; the time since scene load restarts; the current scene name becomes the new one) or adds (current
// name and time since load unchanged; the same scene may be added twice). Requests take effect at the end
// of the frame, in order; a replacing request discards the earlier requests of the same frame. An unknown
// name writes an error line and changes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/FrameStats.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Settings.h"

namespace engine {

class ContentDatabase;
struct ObjectDesc;

enum class LoadMode { Replace, Add };

// An engine service that takes part in the frame (physics, navigation, animation, audio...). Hooks run at
// their place in the frame order above; the default does nothing.
class Service {
  public:
    virtual ~Service() = default;
    virtual void BeginFrame() {}
    virtual void PhysicsStep(float /*step*/) {}
    virtual void AdvanceAnimation(float /*dt*/) {}
    virtual void AdvanceNavigation(float /*dt*/) {}
    virtual void EndFrame() {}
    // After a scene's objects are built and woken (replace or add).
    virtual void SceneLoaded(int /*sceneId*/, LoadMode /*mode*/) {}
};

struct RuntimeOptions {
    uint64_t seed = 1;
    float frameTime = 1.0f / 72.0f;  // fixed frame time used by Step()
    float maxFrameTime = 0.25f;      // a stall never gives a larger step than this
    float physicsStep = 0.02f;
};

class Runtime {
  public:
    explicit Runtime(const Registry& registry, ContentDatabase* content = nullptr,
                     RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that game code runs in. Only one runs at a time; constructing one makes it current.
    static Runtime& Current();
    static Runtime* CurrentOrNull();

    // ---- objects ----
    // A new empty, active object in the current scene (under `parent` if given).
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // A copy of a template at the template's own pose, or at a position with exactly the rotation given.
    // Wake-up and enable run inside the call; creation before the copy's first per-frame call. The copy is
    // named after the template with " (Clone)". An empty template gives null and one error line.
    GameObject* Instantiate(const TemplateRef& tmpl, GameObject* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& tmpl, Vector3 position, const Quaternion& rotation,
                            GameObject* parent = nullptr);
    // Deferred to the end of the frame; until then everything keeps working. Pending delayed calls are
    // cancelled at once. Destroying twice is harmless.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Marks the whole root hierarchy of `object` to survive replacing scene loads.
    void MarkPersistent(GameObject* object);

    // The first active object with exactly this name, in creation order, over all loaded scenes.
    GameObject* Find(const std::string& name) const;
    // Components of type T (or a subclass) in the order a walk of the objects in creation order would
    // meet them (object creation order, then the object's own component order), on active objects unless
    // asked. Objects awaiting destruction at the end of the frame are still found. For registered types
    // this costs what it returns: the runtime keeps the live components of each registered type.
    template <class T>
    T* FindComponent() const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;
    std::vector<GameObject*> RootObjects() const;
    // An object by a path of names from a root, e.g. "Canvas/Panel/Button".
    GameObject* FindByPath(const std::string& path) const;
    size_t ObjectCount() const { return objects_.size(); }

    // ---- scenes ----
    void LoadScene(const std::string& name, LoadMode mode = LoadMode::Replace);
    // Loads at once, outside the frame (start-up and tests). Returns false for an unknown scene.
    bool LoadSceneNow(const std::string& name, LoadMode mode = LoadMode::Replace);
    const std::string& CurrentSceneName() const { return currentScene_; }
    bool SceneExists(const std::string& name) const;
    // Every scene loaded, in order (its length counts the loads).
    const std::vector<std::string>& ScenesVisited() const { return scenesVisited_; }

    // ---- time ----
    float DeltaTime() const { return inPhysics_ ? physicsDelta_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDelta_; }
    float TimeSinceSceneLoad() const { return static_cast<float>(timeSinceLoad_); }
    double ScaledTime() const { return scaledTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float PhysicsStepLength() const { return options_.physicsStep; }
    uint64_t FrameCount() const { return frameCount_; }
    const RuntimeOptions& Options() const { return options_; }
    void SetFrameTime(float seconds) { options_.frameTime = seconds; }

    // ---- the frame ----
    void Step();                    // one frame of the fixed frame time
    void StepReal(float realTime);  // one frame of a measured real time (clamped)
    void Run(int frames) {
        for (int i = 0; i < frames && !app_.QuitRequested(); ++i) Step();
    }
    // Records the wall time of each frame phase and scene load from now on (off: stops and forgets).
    void SetStatsEnabled(bool on);
    const FrameStats* Stats() const { return stats_.get(); }

    // ---- delayed calls by name ----
    void Invoke(Component& target, const std::string& method, float delay);
    void InvokeRepeating(Component& target, const std::string& method, float delay, float interval);
    void CancelInvoke(const Component& target, const std::string& method);
    void CancelInvoke(const Component& target);
    bool IsInvoking(const Component& target, const std::string& method) const;
    // How many calls of `method` wait for `target`, neither run nor cancelled (a repeating call counts once).
    size_t PendingCalls(const Component& target, const std::string& method) const;

    // ---- services ----
    const Registry& Types() const { return registry_; }
    ContentDatabase* Content() const { return content_; }
    // Loads a template by resource path (cached by the content database). Missing: empty, one error line.
    TemplateRef LoadTemplate(const std::string& path) const;
    Application& App() { return app_; }
    Input& GetInput() { return input_; }
    SettingsStore& Settings() { return *settings_; }
    void SetSettingsStore(std::unique_ptr<SettingsStore> store);
    void AddService(std::unique_ptr<Service> service);
    template <class S>
    S* GetService() const {
        for (auto& s : services_)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }

    // ---- used by GameObject, Component and the content builder ----
    void OnSetActive(GameObject& object, bool wasActiveInHierarchy);
    void OnSetEnabled(Component& component, bool wasEnabled);
    Component* AddComponent(GameObject& object, const std::type_info& type);
    Component* AddComponent(GameObject& object, const TypeInfo& type, bool runCallbacks = true);
    GameObject* NewObject(const std::string& name, GameObject* parent, bool active);
    // Wake-up then enable for freshly built or activated trees: every wake-up of all the trees first,
    // then every enable (a loaded scene wakes all its roots before any enable).
    void WakeTree(GameObject& root) { WakeTrees({&root}); }
    void WakeTrees(const std::vector<GameObject*>& roots);
    int CurrentSceneId() const { return currentSceneId_; }

  private:
    struct DelayedCall {
        HandleId target;
        std::string method;
        double due = 0;
        float interval = -1;  // < 0: once
        uint64_t sequence = 0;
        uint64_t lastFrame = UINT64_MAX;
        bool cancelled = false;
    };
    struct SceneRequest {
        std::string name;
        LoadMode mode;
    };
    // The live components of one registered type, keyed by (object creation sequence, component order):
    // the order the scene walk finds them in.
    using ComponentKey = std::pair<uint64_t, uint64_t>;
    struct TypeList {
        const TypeInfo* type = nullptr;
        std::map<ComponentKey, Component*> live;
    };
    // Which of the type lists hold components of a queried C++ type. A list's answer is learned from
    // its first live component (every component of one registered type is of the same C++ type).
    struct TypeQuery {
        std::vector<signed char> verdict;  // by list index: 1 matches, 0 does not, -1 not known yet
    };
    using Matcher = bool (*)(const Component&);

    void Index(Component& c);
    void Unindex(Component& c, uint64_t objectSequence);
    // Appends the matching components in scene-walk order; with `firstOnly`, at most the first.
    void CollectOfType(std::type_index query, Matcher matches, bool includeInactive, bool firstOnly,
                       std::vector<Component*>& out) const;

    GameObject* Copy(const TemplateRef& tmpl, GameObject* parent, const Vector3* position,
                     const Quaternion* rotation);
    void StepWith(float unscaled);
    // By index: a service may be added from inside another's hook.
    template <class F>
    void EachService(F f) {
        for (size_t i = 0; i < services_.size(); ++i) f(*services_[i]);
    }
    void RunCreation();
    void RunFrameCallbacks(bool after);
    void RunDelayedCalls();
    void RunDestroys();
    void ApplySceneRequests();
    bool BuildScene(const std::string& name, LoadMode mode);
    bool ReplaceOrAddScene(const std::string& name, LoadMode mode);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CollectTree(GameObject& root, std::vector<GameObject*>& out) const;
    void CancelCallsOf(HandleId component);
    void Register(Component& c, GameObject& object, const TypeInfo* type);
    void QueueCreate(Component& c);
    void DestroyAll();

    const Registry& registry_;
    ContentDatabase* content_;
    RuntimeOptions options_;
    Runtime* previous_ = nullptr;

    // Declared before the objects, so that it outlives them.
    std::vector<TypeList> typeLists_;
    std::map<const TypeInfo*, size_t> typeListOf_;
    mutable std::map<std::type_index, TypeQuery> typeQueries_;

    std::map<uint64_t, std::unique_ptr<GameObject>> objects_;  // by creation sequence
    std::map<uint32_t, uint64_t> objectSequence_;              // handle index -> key in objects_
    uint64_t nextSequence_ = 1;
    uint64_t nextComponentOrder_ = 1;

    // Components in creation order, for the per-frame and after-frame callbacks. A component leaves a list
    // once it is gone or its class turned out to have no such callback.
    std::vector<HandleId> frameOrder_;
    std::vector<HandleId> afterFrameOrder_;
    std::vector<HandleId> createQueue_;
    std::vector<HandleId> destroyObjects_;
    std::vector<HandleId> destroyComponents_;

    std::vector<DelayedCall> calls_;
    uint64_t nextCallSequence_ = 1;

    std::vector<SceneRequest> sceneRequests_;
    std::string currentScene_;
    int currentSceneId_ = 1;
    int nextSceneId_ = 1;
    std::vector<std::string> scenesVisited_;

    float deltaTime_ = 0;
    float unscaledDelta_ = 0;
    float physicsDelta_ = 0;
    bool inPhysics_ = false;
    double physicsAccumulator_ = 0;
    double timeSinceLoad_ = 0;
    double scaledTime_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    uint64_t frameCount_ = 0;

    Application app_;
    Input input_;
    std::unique_ptr<SettingsStore> settings_;
    std::vector<std::unique_ptr<Service>> services_;
    std::unique_ptr<FrameStats> stats_;
};

template <class T>
T* Runtime::FindComponent() const {
    std::vector<Component*> found;
    CollectOfType(
        std::type_index(typeid(T)), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
        false, true, found);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
}

template <class T>
std::vector<T*> Runtime::FindComponents(bool includeInactive) const {
    std::vector<Component*> found;
    CollectOfType(
        std::type_index(typeid(T)), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
        includeInactive, false, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

}  // namespace engine
