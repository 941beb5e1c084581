// The game model's events: multicast lists of listeners that tie combat, controllers and the interface
// together without references between them.
//
// A listener is one operation bound to one component (or a free function). Two listeners are equal when
// they name the same component (by its handle) and the same member function (by its member-pointer
// value, whatever class it was bound through), or the same free function. A listener built anew for
// unsubscribing therefore equals the one built for subscribing:
//     GameModel::SubscribePlayerHit(PlainEvent::Bind<&GameUIView::UpdateHealthBar>(this));
//     GameModel::UnsubscribePlayerHit(PlainEvent::Bind<&GameUIView::UpdateHealthBar>(this));
// The listener keeps only the component's weak handle; a raise skips a listener whose component has been
// destroyed (components unsubscribe when disabled, so this only guards against a forgotten unsubscribe).
//
// Each event holds an immutable list, replaced as a whole by subscribe and unsubscribe (compare-and-swap
// with a retry, so a concurrent change is never lost). A raise walks the list it read when it began:
// listeners that subscribe or unsubscribe during the raise change later raises only.
#pragma once

#include <atomic>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

template <class... Args>
class EventListener {
  public:
    EventListener() = default;

    // `Method` is a member function of T (or of a base of T) taking the event's arguments. A null owner
    // gives an empty listener, which subscribing ignores.
    template <auto Method, class T>
    static EventListener Bind(const T* owner) {
        static_assert(std::is_base_of_v<engine::Component, T>, "listeners are bound to components");
        static_assert(std::is_invocable_v<decltype(Method), T*, Args...>,
                      "the method must take the event's arguments");
        EventListener l;
        if (!owner) return l;
        l.owner_ = owner->Id();
        l.method_ = &MethodTag<Method>::tag;
        l.call_ = &CallMember<Method, T>;
        return l;
    }

    // A free function (static operations, tests).
    static EventListener Function(void (*function)(Args...)) {
        EventListener l;
        l.function_ = function;
        return l;
    }

    bool IsEmpty() const { return call_ == nullptr && function_ == nullptr; }

    bool operator==(const EventListener& o) const {
        return owner_ == o.owner_ && method_ == o.method_ && function_ == o.function_;
    }

    // Calls the operation; nothing when the component is gone.
    void Invoke(Args... args) const {
        if (function_)
            function_(args...);
        else if (call_)
            call_(owner_, args...);
    }

  private:
    // One object per member pointer value: its address is the method's identity.
    template <auto Method>
    struct MethodTag {
        static constexpr char tag = 0;
    };

    template <auto Method, class T>
    static void CallMember(engine::HandleId owner, Args... args) {
        auto* component = static_cast<engine::Component*>(engine::HandleTable::Resolve(owner));
        if (!component) return;
        (static_cast<T*>(component)->*Method)(args...);
    }

    engine::HandleId owner_;
    const void* method_ = nullptr;
    void (*call_)(engine::HandleId, Args...) = nullptr;
    void (*function_)(Args...) = nullptr;
};

// The three listener signatures.
using PlainEvent = EventListener<>;
using BoolEvent = EventListener<bool>;
using WeaponEvent = EventListener<WeaponType>;

template <class... Args>
class GameEvent {
  public:
    using Listener = EventListener<Args...>;

    // Appends at the end; a listener already present is added again and then called twice per raise.
    void Subscribe(const Listener& listener) {
        if (listener.IsEmpty()) return;
        Replace([&](const List* current) {
            auto next = std::make_shared<List>();
            if (current) *next = *current;
            next->push_back(listener);
            return next;
        });
    }

    // Removes the last equal listener; the rest keep their order. No equal listener: nothing changes.
    void Unsubscribe(const Listener& listener) {
        Replace([&](const List* current) -> std::shared_ptr<const List> {
            if (!current) return nullptr;
            for (size_t i = current->size(); i-- > 0;) {
                if (!((*current)[i] == listener)) continue;
                if (current->size() == 1) return nullptr;  // an empty list leaves the event with none
                auto next = std::make_shared<List>(*current);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                return next;
            }
            return Keep();
        });
    }

    // Calls every listener of the list held when the raise begins, in subscription order.
    void Raise(Args... args) const {
        std::shared_ptr<const List> list = list_.load();
        if (!list) return;
        for (const Listener& l : *list) l.Invoke(args...);
    }

    size_t ListenerCount() const {
        auto list = list_.load();
        return list ? list->size() : 0;
    }

    // Back to no listeners: the state of a new process (test set-up only; the game never clears).
    void Clear() { list_.store(nullptr); }

  private:
    using List = std::vector<Listener>;

    // Marks "leave the list as it is" for Replace.
    static std::shared_ptr<const List> Keep() {
        static const auto marker = std::make_shared<const List>();
        return marker;
    }

    template <class Build>
    void Replace(Build build) {
        std::shared_ptr<const List> current = list_.load();
        for (;;) {
            std::shared_ptr<const List> next = build(current.get());
            if (next == Keep()) return;
            if (list_.compare_exchange_weak(current, next)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace game
