/*
 * Looks up one material by team number and hands that same shared material to each renderer in the
 * list.
 */
#include "combat/TeamMaterialSetter.h"

#include "GameTypes.h"

#include <string>

#include "engine/Log.h"
#include "engine/Rendering.h"

namespace game {

void TeamMaterialSetter::SetTeam(int team) {
    // Checked before the index is used: with three materials, teams 0 to 2 pass, while -1 and 3
    // end here with no renderer touched.
    if (team < 0 || team >= static_cast<int>(_materials.size())) {
        engine::Log::Error("TeamMaterialSetter on " + Name() + ": no material for team " +
                           std::to_string(team));
        return;
    }
    const engine::MaterialRef& material = _materials[static_cast<size_t>(team)];
    // An empty handle is skipped and the rest still change.
    for (const engine::Ref<engine::Renderer>& ref : _renderers)
        if (engine::Renderer* renderer = ref.Get()) renderer->SetSharedMaterial(material);
}

namespace {
const GameType<TeamMaterialSetter> kTeamMaterialSetterType("TeamMaterialSetter", [](auto& type) {
    type.Field("_materials", &TeamMaterialSetter::_materials)
        .Field("_renderers", &TeamMaterialSetter::_renderers)
        .Method("SetTeam", &TeamMaterialSetter::SetTeam);
});
}  // namespace

}  // namespace game
