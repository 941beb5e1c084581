// Registration of the game's own component types and enumerations.
//
// Each class registers itself in its own source file, beside its definition, with one static object:
//
//   namespace {
//   const GameType<EnemyDuzorira, EnemyBase> kType("EnemyDuzorira", [](auto& type) {
//       type.Field("_agent", &EnemyDuzorira::_agent).Method("Init", &EnemyDuzorira::Init);
//   });
//   }  // namespace
//
// Enumerations likewise, with GameEnum<E> (member names from EnumMembers<E>). RegisterGameTypes runs the
// list on a registry (see engine::TypeList for the order).
#pragma once

#include "engine/Registry.h"

namespace game {

// Registers every game type on a registry that has the engine's types already. Calling it again on the
// same registry changes nothing.
void RegisterGameTypes(engine::Registry& registry);

// The game's list of registrations, filled at static initialisation.
engine::TypeList& GameTypeList();

template <class E>
struct EnumMembers;

template <class T, class Base = void>
struct GameType : engine::RegisterType<T, Base> {
    explicit GameType(const char* name, typename engine::RegisterType<T, Base>::Describe describe = nullptr)
        : engine::RegisterType<T, Base>(GameTypeList(), name, describe) {}
};

// An enumeration under the type name and members its EnumMembers gives.
template <class E>
struct GameEnum : engine::RegisterEnumType<E> {
    GameEnum()
        : engine::RegisterEnumType<E>(GameTypeList(), EnumMembers<E>::kTypeName, EnumMembers<E>::List()) {}
};

}  // namespace game
