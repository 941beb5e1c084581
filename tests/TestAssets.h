// Assets that tests add to a content database by hand: a sound or a clip with its length, or any other
// asset by kind and name.
#pragma once

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Content.h"

namespace test_assets {

inline engine::SoundRef AddSound(engine::ContentDatabase& db, const std::string& name, float length) {
    engine::Asset a;
    a.name = name;
    a.kind = engine::AssetKind::Sound;
    a.length = length;
    return engine::SoundRef(&db.AddAsset(std::move(a)));
}

inline engine::ClipRef AddClip(engine::ContentDatabase& db, const std::string& name, float length, bool loop,
                               std::vector<engine::AnimationEventInfo> events = {}) {
    engine::Asset a;
    a.name = name;
    a.kind = engine::AssetKind::Clip;
    a.length = length;
    a.loop = loop;
    a.events = std::move(events);
    return engine::ClipRef(&db.AddAsset(std::move(a)));
}

// A material, mesh, sprite or texture with its defaults: AddAsset<engine::SpriteRef>(db, "Decal").
template <class R>
inline R AddAsset(engine::ContentDatabase& db, const std::string& name) {
    engine::Asset a;
    a.name = name;
    a.kind = R::kKind;
    return R(&db.AddAsset(std::move(a)));
}

}  // namespace test_assets
