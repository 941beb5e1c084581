/*
 * Owns the objects, services and delayed calls of a running world and advances them frame by
 * frame. StepWith fixes the order of a frame, and the other methods mostly mark state or fill
 * queues that its phases work off. A component is woken, enabled, created in a later creation
 * phase, then called each frame, and finally disabled and destroyed. Destroy only marks and
 * queues, while RunDestroys runs the callbacks and frees the memory. Callbacks may create, move or
 * destroy objects, so loops that run them keep HandleIds and resolve each one just before use.
 */
#include "engine/Runtime.h"

#include <algorithm>
#include <chrono>

#include "ContentData.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace engine {

namespace {
// Runtimes can nest: the constructor saves the one before in previous_, and the destructor puts it
// back.
Runtime* gCurrent = nullptr;

// The cast is unchecked, so the caller must know that the id was given to a component and not to
// an object.
Component* ResolveComponent(HandleId id) {
    return static_cast<Component*>(HandleTable::Resolve(id));
}
GameObject* ResolveObject(HandleId id) {
    return static_cast<GameObject*>(HandleTable::Resolve(id));
}

// Physics never runs more steps than this in one frame; a longer stall drops the rest.
constexpr int kMaxPhysicsStepsPerFrame = 50;
// Creation and destruction may cascade (a creation copies a template, a destroy callback destroys another
// object); these bound the rounds so content that feeds itself cannot hang a frame.
constexpr int kMaxCascadeRounds = 1000;
}  // namespace

Runtime::Runtime(const Registry& registry, ContentDatabase* content, RuntimeOptions options)
    : registry_(registry), content_(content), options_(options) {
    previous_ = gCurrent;
    gCurrent = this;
    // The stream belongs to the process, not to this runtime. Constructing a runtime therefore
    // restarts it and drops any script, also for a runtime that already exists.
    Random::Seed(options_.seed);
    settings_ = SettingsStore::InMemory();
    // Headless runs count simulated time, so generators seeded from the tick repeat run after run.
    app_.SetTickSource([this] { return static_cast<int64_t>(unscaledTime_ * 1000.0); });
}

Runtime::~Runtime() {
    // Objects go first, while the services and the current-runtime pointer are still in place,
    // because their disable and destroy callbacks may use both.
    DestroyAll();
    services_.clear();
    if (gCurrent == this) gCurrent = previous_;
}

Runtime& Runtime::Current() {
    return *gCurrent;
}
Runtime* Runtime::CurrentOrNull() {
    return gCurrent;
}

// ---------------------------------------------------------------------------------------------------------
// Objects and components

GameObject* Runtime::NewObject(const std::string& name, GameObject* parent, bool active) {
    std::unique_ptr<GameObject> obj(new GameObject(*this, name));
    GameObject* raw = obj.get();
    raw->active_ = active;
    // A child takes over its parent's scene, persistence and pending destruction. Something
    // created under a doomed object therefore goes with it at the end of the frame.
    raw->sceneId_ = parent ? parent->sceneId_ : currentSceneId_;
    raw->persistent_ = parent && parent->persistent_;
    raw->destroyPending_ = parent && parent->destroyPending_;
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->transform_.children_.push_back(raw);
    }
    uint64_t seq = nextSequence_++;
    // objectSequence_ leads from the handle index to the key in objects_. Index and DestroyNow
    // depend on this entry, so it must exist before a component is added.
    objectSequence_[raw->id_.index] = seq;
    objects_[seq] = std::move(obj);
    return raw;
}

GameObject* Runtime::CreateObject(const std::string& name, GameObject* parent) {
    return NewObject(name, parent, true);
}

void Runtime::Register(Component& c, GameObject& object, const TypeInfo* type) {
    // The object, type and order must be set before Index runs, because they form the list and the
    // key under which the component is stored.
    c.object_ = &object;
    c.type_ = type;
    c.id_ = HandleTable::Allocate(static_cast<Component*>(&c));
    c.order_ = nextComponentOrder_++;
    Index(c);
}

void Runtime::Index(Component& c) {
    // A component without a type is in no list, so queries by type do not find it.
    if (!c.type_) return;
    auto [it, added] = typeListOf_.try_emplace(c.type_, typeLists_.size());
    if (added) typeLists_.push_back({c.type_, {}});
    typeLists_[it->second].live.emplace(ComponentKey{objectSequence_.at(c.object_->id_.index), c.order_}, &c);
}

// The key must be the one Index used. The object's sequence is passed in, so this has to run
// before its entry in objectSequence_ is erased or the component freed.
void Runtime::Unindex(Component& c, uint64_t objectSequence) {
    if (auto it = typeListOf_.find(c.type_); it != typeListOf_.end())
        typeLists_[it->second].live.erase(ComponentKey{objectSequence, c.order_});
}

// Collects the components that match a queried type by deciding once per type list instead of once
// per component. Members of a list share one TypeInfo, so testing its first member settles the
// whole list.
void Runtime::CollectOfType(std::type_index query, Matcher matches, bool includeInactive, bool firstOnly,
                            std::vector<Component*>& out) const {
    TypeQuery& q = typeQueries_[query];
    // A verdict is -1 for not yet tested, 0 for no and 1 for yes. Index only appends lists, so a
    // cached verdict keeps its position and new lists just extend the vector.
    if (q.verdict.size() < typeLists_.size()) q.verdict.resize(typeLists_.size(), -1);
    const TypeList* only = nullptr;
    size_t matched = 0;
    for (size_t i = 0; i < typeLists_.size(); ++i) {
        const TypeList& list = typeLists_[i];
        // An empty list has no member to test, so its verdict stays open until a component of that
        // type exists.
        if (list.live.empty()) continue;
        if (q.verdict[i] < 0) q.verdict[i] = matches(*list.live.begin()->second) ? 1 : 0;
        if (q.verdict[i] == 0) continue;
        only = &list;
        ++matched;
    }
    auto accept = [&](Component* c) { return includeInactive || c->object_->ActiveInHierarchy(); };
    // With one matching list there is nothing to merge, so it is walked directly and can stop at
    // the first hit.
    if (matched == 1) {
        for (const auto& [key, c] : only->live)
            if (accept(c)) {
                out.push_back(c);
                if (firstOnly) return;
            }
        return;
    }
    if (matched == 0) return;
    // Several types match (a base class was asked for): merge their lists into scene-walk order.
    std::vector<std::pair<ComponentKey, Component*>> merged;
    for (size_t i = 0; i < typeLists_.size(); ++i)
        if (q.verdict[i] == 1)
            for (const auto& entry : typeLists_[i].live)
                if (accept(entry.second)) merged.push_back(entry);
    std::sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The first component can be in any of the lists, so all of them are gathered and sorted even
    // when only one result is wanted.
    if (firstOnly && !merged.empty()) merged.resize(1);
    for (auto& entry : merged) out.push_back(entry.second);
}

Component* Runtime::AddComponent(GameObject& object, const std::type_info& type) {
    const TypeInfo* info = registry_.Find(std::type_index(type));
    if (!info) {
        Log::Error(std::string("cannot add an unregistered component type (") + type.name() + ") to \"" +
                   object.Name() + "\"");
        return nullptr;
    }
    return AddComponent(object, *info, true);
}

// With runCallbacks false, or on an inactive object, the component is only attached, and its
// wake-up is left to a later WakeTrees. The result can be null even after a successful creation,
// when a callback destroyed the component.
Component* Runtime::AddComponent(GameObject& object, const TypeInfo& type, bool runCallbacks) {
    if (!type.factory) {
        Log::Error("component type \"" + type.name + "\" cannot be created (abstract)");
        return nullptr;
    }
    std::unique_ptr<Component> c = type.factory();
    Component* raw = c.get();
    Register(*raw, object, &type);
    raw->destroyPending_ = object.destroyPending_;
    object.components_.push_back(std::move(c));
    // The id joins both frame lists at once, but RunFrameCallbacks passes over it until it is
    // created and enabled.
    frameOrder_.push_back(raw->id_);
    afterFrameOrder_.push_back(raw->id_);
    if (runCallbacks && object.ActiveInHierarchy() && !object.destroyPending_) {
        HandleId id = raw->id_;
        raw->woken_ = true;
        ComponentAccess::Wake(*raw);
        // Wake can remove the component, disable it or deactivate its object, so both the pointer
        // and the conditions are checked again before Enable. The same holds for the queueing
        // after Enable.
        raw = ResolveComponent(id);
        if (raw && raw->enabled_ && !raw->enableCalled_ && raw->object_->ActiveInHierarchy()) {
            raw->enableCalled_ = true;
            ComponentAccess::Enable(*raw);
            if ((raw = ResolveComponent(id))) QueueCreate(*raw);
        }
    }
    return raw;
}

void Runtime::QueueCreate(Component& c) {
    // created_ is not reset on disable, so a component that is enabled again is not created a
    // second time. The queued flag prevents duplicate entries when it is switched off and on
    // before the creation phase.
    if (c.created_ || c.queuedForCreate_) return;
    c.queuedForCreate_ = true;
    createQueue_.push_back(c.id_);
}

void Runtime::CollectTree(GameObject& root, std::vector<GameObject*>& out) const {
    // Parents come before their children, so tree walks handle the root first.
    out.push_back(&root);
    for (GameObject* child : root.transform_.children_) CollectTree(*child, out);
}

void Runtime::WakeTrees(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> tree;
    for (GameObject* root : roots)
        if (root->ActiveInHierarchy()) CollectTree(*root, tree);
    // Ids are gathered before any callback runs, because a callback may change the component and
    // child lists. A component added meanwhile is not in this list.
    std::vector<HandleId> comps;
    for (GameObject* o : tree)
        if (o->ActiveInHierarchy())
            for (auto& c : o->components_) comps.push_back(c->id_);
    // Every wake-up of the tree first, then every enable.
    for (HandleId id : comps) {
        Component* c = ResolveComponent(id);
        // An earlier wake-up may have destroyed this component, deactivated its object or already
        // woken it through a nested call.
        if (c && !c->woken_ && c->object_->ActiveInHierarchy()) {
            c->woken_ = true;
            ComponentAccess::Wake(*c);
        }
    }
    for (HandleId id : comps) {
        Component* c = ResolveComponent(id);
        if (c && c->woken_ && c->enabled_ && !c->enableCalled_ && !c->destroyPending_ &&
            c->object_->ActiveInHierarchy()) {
            // The flag is set before the callback, so a nested activation during Enable does not
            // enable the component twice.
            c->enableCalled_ = true;
            ComponentAccess::Enable(*c);
            if ((c = ResolveComponent(id))) QueueCreate(*c);
        }
    }
}

void Runtime::OnSetActive(GameObject& object, bool wasActiveInHierarchy) {
    bool now = object.ActiveInHierarchy();
    // What counts is the state in the hierarchy. Activating a child under an inactive parent
    // changes nothing yet; the parent's activation wakes it later.
    if (now == wasActiveInHierarchy) return;
    if (now) {
        if (!object.destroyPending_) WakeTree(object);
        return;
    }
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    std::vector<HandleId> comps;
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (c->enableCalled_) comps.push_back(c->id_);
    for (HandleId id : comps)
        if (Component* c = ResolveComponent(id); c && c->enableCalled_) {
            // Cleared before the callback, so a nested deactivation does not disable twice. woken_
            // stays set, and a later activation therefore brings Enable without another Wake.
            c->enableCalled_ = false;
            ComponentAccess::Disable(*c);
        }
}

// Pairs each Enable with one Disable by comparing the wanted state in enabled_ with what was last
// reported in enableCalled_. Setting the same value again therefore calls nothing.
void Runtime::OnSetEnabled(Component& c, bool /*wasEnabled*/) {
    // Components not yet woken get their enable with the wake-up of their object.
    if (!c.woken_ || !c.object_->ActiveInHierarchy()) return;
    if (c.enabled_ && !c.enableCalled_ && !c.destroyPending_) {
        HandleId id = c.id_;
        c.enableCalled_ = true;
        ComponentAccess::Enable(c);
        if (Component* again = ResolveComponent(id)) QueueCreate(*again);
    } else if (!c.enabled_ && c.enableCalled_) {
        c.enableCalled_ = false;
        ComponentAccess::Disable(c);
    }
}

GameObject* Runtime::Instantiate(const TemplateRef& tmpl, GameObject* parent) {
    return Copy(tmpl, parent, nullptr, nullptr);
}

GameObject* Runtime::Instantiate(const TemplateRef& tmpl, Vector3 position, const Quaternion& rotation,
                                 GameObject* parent) {
    return Copy(tmpl, parent, &position, &rotation);
}

// A null position or rotation keeps what the template says. The result is null for an empty
// template, for a failed build, or when a callback of the copy destroyed it.
GameObject* Runtime::Copy(const TemplateRef& tmpl, GameObject* parent, const Vector3* position,
                          const Quaternion* rotation) {
    if (!tmpl) {
        Log::Error("cannot copy an empty template" + (tmpl.Path().empty() ? "" : " \"" + tmpl.Path() + "\""));
        return nullptr;
    }
    GameObject* root = ContentBuilder::BuildTemplate(*this, *tmpl.Data(), parent);
    if (!root) return nullptr;
    // A template called Crate yields an object called "Crate (Clone)", so a search for the plain
    // name does not find the copy.
    root->SetName(tmpl.Name() + " (Clone)");
    // The placement comes before WakeTree, so wake and enable callbacks already see the final
    // position and rotation.
    if (position) root->transform_.SetPosition(*position);
    if (rotation) root->transform_.SetRotation(*rotation);
    HandleId id = root->id_;
    WakeTree(*root);
    return ResolveObject(id);
}

void Runtime::Destroy(GameObject* object) {
    // A second call on a doomed object does nothing, so it is queued only once.
    if (!object || object->destroyPending_) return;
    std::vector<GameObject*> tree;
    CollectTree(*object, tree);
    // The whole tree is marked and its delayed calls are cancelled at once, but only the root is
    // queued, because DestroyNow walks down from it. The objects can still be resolved until
    // RunDestroys reaches them.
    for (GameObject* o : tree) {
        o->destroyPending_ = true;
        for (auto& c : o->components_) {
            c->destroyPending_ = true;
            CancelCallsOf(c->id_);
        }
    }
    destroyObjects_.push_back(object->id_);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    CancelCallsOf(component->id_);
    destroyComponents_.push_back(component->id_);
}

void Runtime::MarkPersistent(GameObject* object) {
    if (!object) return;
    std::vector<GameObject*> tree;
    // Starts at the root because a replacing load decides root by root. Marking only a child would
    // not keep it if its root is destroyed.
    CollectTree(*object->transform_.Root(), tree);
    for (GameObject* o : tree) o->persistent_ = true;
}

void Runtime::DestroyNow(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    // Ids are gathered up front, since the callbacks below can change the tree or free parts of
    // it.
    std::vector<HandleId> objectIds, comps;
    for (GameObject* o : tree) {
        objectIds.push_back(o->id_);
        for (auto& c : o->components_) comps.push_back(c->id_);
    }
    // Disable callbacks for the whole tree, then destroy callbacks, then the memory goes.
    for (HandleId id : comps)
        if (Component* c = ResolveComponent(id); c && c->enableCalled_) {
            c->enableCalled_ = false;
            ComponentAccess::Disable(*c);
        }
    for (HandleId id : comps)
        if (Component* c = ResolveComponent(id); c && c->woken_) {
            c->woken_ = false;
            ComponentAccess::Destroy(*c);
        }
    GameObject* root = ResolveObject(objectIds.front());
    if (!root) return;
    // Leaving the parent's child list first keeps a surviving parent from holding a pointer to
    // freed memory.
    if (root->transform_.parent_) {
        auto& siblings = root->transform_.parent_->transform_.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), root), siblings.end());
        root->transform_.parent_ = nullptr;
    }
    // The callbacks may have moved objects in or out of the tree: what is in it now and marked goes; an
    // object moved in from outside becomes a root of its own and lives on.
    tree.clear();
    CollectTree(*root, tree);
    for (GameObject* o : tree) {
        auto& kids = o->transform_.children_;
        // Iterates over a copy because the body erases from kids.
        for (GameObject* child : std::vector<GameObject*>(kids))
            if (!child->destroyPending_) {
                child->transform_.parent_ = nullptr;
                kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
            }
    }
    tree.clear();
    CollectTree(*root, tree);
    // Each component leaves its type list before its object is erased, since erasing frees both
    // and the index would otherwise keep dangling pointers. Objects are owned by objects_, not by
    // their parent, so a child still exists after its parent has been erased.
    for (GameObject* o : tree) {
        auto it = objectSequence_.find(o->id_.index);
        if (it == objectSequence_.end()) continue;
        uint64_t key = it->second;
        for (auto& c : o->components_) Unindex(*c, key);
        objectSequence_.erase(it);
        objects_.erase(key);
    }
}

void Runtime::DestroyComponentNow(Component& c) {
    HandleId id = c.id_;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        ComponentAccess::Disable(c);
    }
    // Resolved again after each callback, because Disable or Destroy may already have removed the
    // component.
    if (Component* again = ResolveComponent(id); again && again->woken_) {
        again->woken_ = false;
        ComponentAccess::Destroy(*again);
    }
    if (Component* again = ResolveComponent(id)) {
        if (auto seq = objectSequence_.find(again->object_->id_.index); seq != objectSequence_.end())
            Unindex(*again, seq->second);
        auto& list = again->object_->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == again; }),
                   list.end());
    }
}

void Runtime::RunDestroys() {
    // Each round takes both queues as they stand and runs components before objects. Destruction
    // requested by a callback lands in the emptied queues and is handled in the next round of the
    // same call.
    for (int round = 0; round < kMaxCascadeRounds; ++round) {
        if (destroyObjects_.empty() && destroyComponents_.empty()) return;
        auto comps = std::move(destroyComponents_);
        // A moved-from vector has no guaranteed content, so it is cleared explicitly before
        // callbacks add to it.
        destroyComponents_.clear();
        for (HandleId id : comps)
            if (Component* c = ResolveComponent(id)) DestroyComponentNow(*c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (HandleId id : objs)
            if (GameObject* o = ResolveObject(id)) DestroyNow(*o);
    }
    Log::Error("destruction kept cascading; the rest waits for the next frame");
}

void Runtime::DestroyAll() {
    // Repeats because destroy callbacks may create new objects. Persistent objects are destroyed
    // here as well.
    for (int round = 0; round < kMaxCascadeRounds && !objects_.empty(); ++round) {
        for (GameObject* root : RootObjects()) Destroy(root);
        RunDestroys();
    }
    calls_.clear();
    frameOrder_.clear();
    afterFrameOrder_.clear();
    createQueue_.clear();
}

GameObject* Runtime::Find(const std::string& name) const {
    for (auto& [seq, obj] : objects_)
        if (obj->name_ == name && obj->ActiveInHierarchy()) return obj.get();
    return nullptr;
}

std::vector<GameObject*> Runtime::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& [seq, obj] : objects_)
        if (!obj->transform_.parent_) out.push_back(obj.get());
    return out;
}

GameObject* Runtime::FindByPath(const std::string& path) const {
    // For "Level/Door/Handle" the root name is Level, and "Door/Handle" is searched below it.
    // Several roots may share a name, so a failed search moves on to the next one.
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (GameObject* root : RootObjects()) {
        if (root->name_ != rootName) continue;
        if (slash == std::string::npos) return root;
        if (GameObject* found = root->transform_.Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Scenes

void Runtime::LoadScene(const std::string& name, LoadMode mode) {
    // A replacing load makes earlier requests pointless. Add A, Replace B, Add C leaves B and C.
    if (mode == LoadMode::Replace) sceneRequests_.clear();
    sceneRequests_.push_back({name, mode});
}

bool Runtime::SceneExists(const std::string& name) const {
    return content_ && content_->SceneExists(name);
}

bool Runtime::LoadSceneNow(const std::string& name, LoadMode mode) {
    // Works at once instead of waiting for a frame boundary. After a successful replacing load,
    // pointers to objects that were not persistent may be dangling.
    return BuildScene(name, mode);
}

void Runtime::ApplySceneRequests() {
    // Requests made while these scenes are built go into a fresh list and wait for the next call.
    auto requests = std::move(sceneRequests_);
    sceneRequests_.clear();
    for (auto& r : requests) BuildScene(r.name, r.mode);
}

bool Runtime::BuildScene(const std::string& name, LoadMode mode) {
    if (!stats_) return ReplaceOrAddScene(name, mode);
    auto start = std::chrono::steady_clock::now();
    bool built = ReplaceOrAddScene(name, mode);
    // stats_ is tested again because building a scene runs callbacks, which can switch the
    // statistics off. A failed load is not counted.
    if (built && stats_)
        stats_->AddSceneLoad(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return built;
}

bool Runtime::ReplaceOrAddScene(const std::string& name, LoadMode mode) {
    if (!SceneExists(name)) {
        Log::Error("unknown scene \"" + name + "\"");
        return false;
    }
    std::vector<ContentError> errors;
    // The data is loaded before anything is destroyed, so a load that yields none leaves the
    // present scene as it is. Errors are logged even when data comes back.
    std::shared_ptr<const SceneData> data = content_->LoadScene(name, &errors);
    for (auto& e : errors) Log::Error(e.ToString());
    if (!data) return false;

    int previousScene = currentSceneId_;
    int sceneId = nextSceneId_++;
    if (mode == LoadMode::Replace) {
        for (GameObject* root : RootObjects())
            if (!root->persistent_) Destroy(root);
        // The old objects are gone before the new scene is built, so their destroy callbacks do
        // not see its objects.
        RunDestroys();
        currentScene_ = name;
        timeSinceLoad_ = 0;
        currentSceneId_ = sceneId;
    } else {
        currentSceneId_ = sceneId;  // objects of the added scene carry its id
    }
    scenesVisited_.push_back(name);
    ContentBuilder::BuildScene(*this, *data);
    // Objects created without a parent after an added load belong to the earlier scene again.
    if (mode == LoadMode::Add) currentSceneId_ = previousScene;
    // Services hear of the load only once its objects exist. The rendering service depends on
    // this, as it picks from lightings woken during the build.
    EachService([&](Service& s) { s.SceneLoaded(sceneId, mode); });
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The frame

void Runtime::Step() {
    StepWith(options_.frameTime);
}

void Runtime::StepReal(float realTime) {
    StepWith(realTime);
}

void Runtime::SetStatsEnabled(bool on) {
    if (!on)
        stats_.reset();
    else if (!stats_)
        stats_ = std::make_unique<FrameStats>();
}

namespace {
// Splits a frame's wall time into its phases; does nothing unless statistics are on.
class PhaseClock {
  public:
    explicit PhaseClock(FrameStats* stats) : stats_(stats) {
        if (stats_) last_ = Clock::now();
    }
    // Ends the running phase, charging it to `phase`.
    void End(FramePhase phase) {
        if (!stats_) return;
        Clock::time_point now = Clock::now();
        // Times are added up, so a phase can be ended more than once in a frame, as StepWith does
        // with EndOfFrame.
        seconds_[static_cast<size_t>(phase)] += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }
    // Time spent outside the phases (scene loads, timed on their own) is charged to none.
    void Skip() {
        if (stats_) last_ = Clock::now();
    }
    void Finish() {
        if (stats_) stats_->AddFrame(seconds_);
    }

  private:
    using Clock = std::chrono::steady_clock;
    FrameStats* stats_;
    Clock::time_point last_{};
    std::array<double, FrameStats::kPhases> seconds_{};
};
}  // namespace

// Runs one frame, whose phase order the content relies on: creation comes before the frame
// callbacks, so a component is created before its first frame call, and destruction waits until
// the other callbacks are done.
void Runtime::StepWith(float unscaled) {
    // 1. scene loads asked for outside a frame
    ApplySceneRequests();
    PhaseClock clock(stats_.get());

    // 2. time
    ++frameCount_;
    // A negative time becomes 0 and a long stall is cut. With a maxFrameTime of 0.1, a pause of
    // two seconds advances the world by 0.1.
    unscaled = std::clamp(unscaled, 0.0f, options_.maxFrameTime);
    unscaledDelta_ = unscaled;
    unscaledTime_ += unscaled;
    deltaTime_ = unscaled * timeScale_;
    scaledTime_ += deltaTime_;
    timeSinceLoad_ += deltaTime_;

    // 3. input
    input_.BeginFrame();
    EachService([&](Service& s) { s.BeginFrame(); });
    clock.End(FramePhase::Input);

    // 4. fixed physics steps on scaled time
    if (deltaTime_ > 0) {
        const double step = options_.physicsStep;
        physicsAccumulator_ += deltaTime_;
        physicsDelta_ = options_.physicsStep;
        inPhysics_ = true;
        int steps = 0;
        // Time left over is carried to the next frame. With a step of 0.02, a frame of 0.05 runs
        // two steps and keeps 0.01; the next frame of 0.05 then runs three. The small tolerance
        // lets a sum that rounding left just short of a step still count.
        while (physicsAccumulator_ + 1e-9 >= step && steps < kMaxPhysicsStepsPerFrame) {
            physicsAccumulator_ -= step;
            EachService([&](Service& s) { s.PhysicsStep(options_.physicsStep); });
            ++steps;
        }
        if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0;
        inPhysics_ = false;
    }
    clock.End(FramePhase::Physics);

    // 5. creation
    RunCreation();
    clock.End(FramePhase::Creation);
    // 6. per-frame callbacks
    RunFrameCallbacks(false);
    clock.End(FramePhase::PerFrame);
    // 7. delayed calls
    RunDelayedCalls();
    clock.End(FramePhase::DelayedCalls);
    // 8. animation and navigation
    EachService([&](Service& s) { s.AdvanceAnimation(deltaTime_); });
    EachService([&](Service& s) { s.AdvanceNavigation(deltaTime_); });
    clock.End(FramePhase::AnimationNavigation);
    // 9. after-frame callbacks
    RunFrameCallbacks(true);
    clock.End(FramePhase::AfterFrame);
    // 10. end of frame: destroys, then scene loads
    RunDestroys();
    EachService([&](Service& s) { s.EndFrame(); });
    clock.End(FramePhase::EndOfFrame);
    ApplySceneRequests();  // timed as scene loads
    clock.Skip();

    // Pruned only after both passes, which walk these lists by index. Ids of destroyed components
    // go, and so do those flagged as having no work in that pass.
    std::erase_if(frameOrder_, [](HandleId id) {
        const Component* c = ResolveComponent(id);
        return !c || c->noFrameWork_;
    });
    std::erase_if(afterFrameOrder_, [](HandleId id) {
        const Component* c = ResolveComponent(id);
        return !c || c->noAfterFrameWork_;
    });
    clock.End(FramePhase::EndOfFrame);
    clock.Finish();
}

void Runtime::RunCreation() {
    // A Create that adds or enables components fills the queue again, and the next round creates
    // them in the same frame. Whatever is left at the limit stays queued for the next frame.
    for (int round = 0; round < kMaxCascadeRounds && !createQueue_.empty(); ++round) {
        auto batch = std::move(createQueue_);
        createQueue_.clear();
        std::vector<Component*> ready;
        for (HandleId id : batch) {
            Component* c = ResolveComponent(id);
            if (!c) continue;
            // Cleared even when the component is not eligible, since QueueCreate would otherwise
            // refuse it on its next enable.
            c->queuedForCreate_ = false;
            // Not eligible now: queued again by its next enable. One already doomed is never created.
            if (!c->created_ && c->enableCalled_ && !c->destroyPending_) ready.push_back(c);
        }
        std::stable_sort(ready.begin(), ready.end(), [](const Component* a, const Component* b) {
            // A lower priority goes first, so -10 runs before 0, and equal priorities follow the
            // order in which components were added. A component without a type counts as 0.
            int pa = a->type_ ? a->type_->priority : 0, pb = b->type_ ? b->type_->priority : 0;
            return pa != pb ? pa < pb : a->order_ < b->order_;
        });
        std::vector<HandleId> ids;
        for (Component* c : ready) ids.push_back(c->id_);
        for (HandleId id : ids) {
            Component* c = ResolveComponent(id);
            // A Create earlier in this batch may have disabled, doomed or removed this component.
            if (!c || c->created_ || !c->enableCalled_ || c->destroyPending_) continue;
            c->created_ = true;
            ComponentAccess::Create(*c);
        }
    }
}

void Runtime::RunFrameCallbacks(bool after) {
    const std::vector<HandleId>& order = after ? afterFrameOrder_ : frameOrder_;
    // Components added during this pass wait for the next frame.
    const size_t count = order.size();
    // Indexes are used instead of iterators because a callback that adds a component can
    // reallocate the list.
    for (size_t i = 0; i < count; ++i) {
        Component* c = ResolveComponent(order[i]);
        // destroyPending_ is not tested here, so a component destroyed earlier in the frame still
        // gets its callbacks until the destroy phase.
        if (!c || !c->created_ || !c->enableCalled_ || !c->enabled_) continue;
        if (after)
            ComponentAccess::AfterFrame(*c);
        else
            ComponentAccess::Frame(*c);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Delayed calls

void Runtime::Invoke(Component& target, const std::string& method, float delay) {
    // A negative interval marks a one-shot call.
    InvokeRepeating(target, method, delay, -1.0f);
}

void Runtime::InvokeRepeating(Component& target, const std::string& method, float delay, float interval) {
    if (target.destroyPending_) return;
    // The method is checked when it is scheduled, so a wrong name is reported here and not when
    // the call comes due.
    if (!target.type_ || !target.type_->FindMethod(method, ArgKind::None)) {
        Log::Error("cannot schedule \"" + method +
                   "\": " + (target.type_ ? target.type_->name : std::string("an unregistered component")) +
                   " has no such method without arguments");
        return;
    }
    DelayedCall call;
    call.target = target.id_;
    call.method = method;
    // A negative delay counts as 0. With no delay, a call scheduled from a frame callback runs in
    // the same frame, and one scheduled from a delayed call runs in a later frame.
    call.due = scaledTime_ + std::max(0.0f, delay);
    call.interval = interval;
    call.sequence = nextCallSequence_++;
    calls_.push_back(std::move(call));
}

void Runtime::CancelInvoke(const Component& target, const std::string& method) {
    // Calls are only marked, because this may run from within a delayed call, and erasing would
    // shift the indices RunDelayedCalls is working through.
    for (auto& c : calls_)
        if (c.target == target.id_ && c.method == method) c.cancelled = true;
}

void Runtime::CancelInvoke(const Component& target) {
    CancelCallsOf(target.id_);
}

void Runtime::CancelCallsOf(HandleId component) {
    for (auto& c : calls_)
        if (c.target == component) c.cancelled = true;
}

bool Runtime::IsInvoking(const Component& target, const std::string& method) const {
    return PendingCalls(target, method) > 0;
}

size_t Runtime::PendingCalls(const Component& target, const std::string& method) const {
    size_t n = 0;
    for (auto& c : calls_) n += !c.cancelled && c.target == target.id_ && c.method == method;
    return n;
}

void Runtime::RunDelayedCalls() {
    // No scaled time passed: nothing comes due (a pause, a modal message).
    if (deltaTime_ <= 0) return;
    struct Due {
        double due;
        uint64_t sequence;
        size_t index;
    };
    // The due calls are fixed before any runs, so calls scheduled by a method wait for a later
    // frame. They are recorded by index because calls_ may reallocate in between.
    std::vector<Due> due;
    for (size_t i = 0; i < calls_.size(); ++i) {
        const DelayedCall& c = calls_[i];
        if (!c.cancelled && c.due <= scaledTime_ && c.lastFrame != frameCount_)
            due.push_back({c.due, c.sequence, i});
    }
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        // Calls run by due time, and those due at the same moment in the order they were
        // scheduled.
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const Due& d : due) {
        DelayedCall& call = calls_[d.index];
        // An earlier call in this pass may have cancelled this one.
        if (call.cancelled) continue;
        Component* target = ResolveComponent(call.target);
        if (!target) {
            call.cancelled = true;
            continue;
        }
        // The name is copied because call.method may move or vanish with the vector while the
        // method runs.
        std::string method = call.method;
        if (call.interval < 0) {
            call.cancelled = true;  // a one-shot is spent before it runs, so it no longer reads as pending
        } else {
            call.lastFrame = frameCount_;
            // Counted from the planned time, not from now, so lateness does not add up: a call due
            // at 1.0 with interval 0.5 that runs at 1.02 is next due at 1.5. A repeating call runs
            // at most once per frame, also with an interval of 0.
            call.due += std::max(0.0f, call.interval);
        }
        // `call` may move while the method runs (it can schedule more): not touched after this line.
        registry_.Invoke(*target, method);
    }
    // Erased only after the loop, since the recorded indices need every entry to keep its place
    // until then.
    calls_.erase(
        std::remove_if(calls_.begin(), calls_.end(), [](const DelayedCall& c) { return c.cancelled; }),
        calls_.end());
}

// ---------------------------------------------------------------------------------------------------------
// Services

TemplateRef Runtime::LoadTemplate(const std::string& path) const {
    if (!content_) {
        Log::Error("no content loaded: template \"" + path + "\" is missing");
        return {};
    }
    return content_->LoadTemplate(path);
}

void Runtime::SetSettingsStore(std::unique_ptr<SettingsStore> store) {
    // A null store is ignored, so there is still a store after this call.
    if (store) settings_ = std::move(store);
}

void Runtime::AddService(std::unique_ptr<Service> service) {
    services_.push_back(std::move(service));
}

}  // namespace engine
