// What the arena benches share: the real content with the game's types, the live enemy count, and a
// top-up that keeps it at a target by adding gun stickmen and zombies from the real templates, 15 to 60
// units from the arena's centre.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameTypes.h"

#include "combat/EnemyBase.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace tarnvale_bench {

// The game's types and the content folder's assets, from a fresh game model; exits when the folder has no
// usable content.
struct ArenaContent {
    // The registry is declared first: it is built and filled before the database is given it.
    explicit ArenaContent(const std::string& folder) : db(folder, (Register(registry), registry)) {
        std::vector<engine::ContentError> errors;
        if (!db.LoadAssets(errors)) {
            std::fprintf(stderr, "no usable content in %s\n", folder.c_str());
            std::exit(1);
        }
    }
    static void Register(engine::Registry& r) {
        game::GameModel::ResetProcessState();
        engine::RegisterEngineTypes(r);
        game::RegisterGameTypes(r);
    }
    engine::Registry registry;
    engine::ContentDatabase db;
};

inline int LiveEnemies() {
    int n = 0;
    if (game::GameModel::enemies)
        for (auto& e : *game::GameModel::enemies)
            if (e) ++n;
    return n;
}

class EnemyTopUp {
  public:
    explicit EnemyTopUp(engine::Runtime& rt) {
        for (const char* k : {"Game/EnemyBlue", "Game/EnemyRed", "Game/Zombie"})
            templates_.push_back(rt.LoadTemplate(k));
    }
    void operator()(engine::Runtime& rt, int target) {
        for (int live = LiveEnemies(); live < target; ++live) {
            const engine::TemplateRef& t = templates_[static_cast<size_t>(added_++) % templates_.size()];
            float angle = engine::Random::Range(0.0f, 6.2831853f);
            float distance = engine::Random::Range(15.0f, 60.0f);
            engine::Vector3 at{distance * std::cos(angle), 0.1f, distance * std::sin(angle)};
            rt.Instantiate(t, at, engine::Quaternion::Identity());
        }
    }

  private:
    std::vector<engine::TemplateRef> templates_;
    int added_ = 0;
};

}  // namespace tarnvale_bench
