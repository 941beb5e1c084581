// A scene with rigid bodies, a character and navigation agents, driven by the seeded random stream, runs
// to bit-identical positions when run again in a fresh runtime with the same seed, and differently with
// another seed. The hash of seed 7 is pinned in tests/golden/determinism.txt, so a change of behaviour
// between builds shows too; TARNVALE_REGEN_GOLDEN=1 rewrites it (scripts/regen-goldens).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

Registry& Types() {
    // Built on the first call and kept for the whole process, so each RunArena call gets a new
    // Runtime but shares this one type registry, and the types are registered once.
    static Registry reg = [] {
        Registry r;
        RegisterEngineTypes(r);
        return r;
    }();
    return reg;
}

// FNV-1a over the bits of every object's position and rotation.
uint64_t Hash(const std::vector<float>& values) {
    uint64_t h = 1469598103934665603ULL;
    for (float v : values) {
        // Working on the bits rather than the value makes the check exact: even 0.0 and -0.0 hash
        // differently.
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Low byte first by shifting, so the result doesn't depend on the host's byte order: 1.0f
        // is 0x3F800000 and feeds 00, 00, 80, 3F.
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFF;
            h *= 1099511628211ULL;
        }
    }
    return h;
}

// Builds the scene, steps it 400 times and hashes the final state. The order of creation and of
// random draws is part of the result: adding, removing or moving a draw shifts the values that
// later ones get, and the pinned hash must then be regenerated.
uint64_t RunArena(uint64_t seed) {
    RuntimeOptions o;
    o.seed = seed;
    Runtime rt(Types(), nullptr, o);
    InstallEngineServices(rt);
    GameObject* floor = rt.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    auto* box = floor->AddComponent<BoxCollider>();
    box->_size = {40, 1, 40};
    box->_navigationFloor = true;
    for (int i = 0; i < 4; ++i) {
        GameObject* wall = rt.CreateObject("Obstacle");
        wall->GetTransform().SetPosition({-6.0f + 4.0f * i, 1, 2});
        auto* w = wall->AddComponent<BoxCollider>();
        w->_size = {1.5f, 2, 1.5f};
        w->_navigationObstacle = true;
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject* b = rt.CreateObject("Crate");
        // Braces evaluate their elements left to right, so x is drawn before z on every compiler;
        // plain function arguments would give no such order.
        b->GetTransform().SetPosition({Random::Range(-5.0f, 5.0f), 3.0f + i, Random::Range(-5.0f, 5.0f)});
        b->AddComponent<BoxCollider>()->_size = {0.6f, 0.6f, 0.6f};
        bodies.push_back(b->AddComponent<Rigidbody>());
    }
    GameObject* hero = rt.CreateObject("Hero");
    hero->GetTransform().SetPosition({0, 1.1f, -8});
    auto* cc = hero->AddComponent<CharacterController>();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        GameObject* a = rt.CreateObject("Agent");
        a->GetTransform().SetPosition({-7.0f + 2.0f * i, 0, 8});
        agents.push_back(a->AddComponent<NavMeshAgent>());
    }
    std::vector<float> trace;
    for (int frame = 0; frame < 400; ++frame) {
        // True on frames 0, 60, up to 360, so seven times. Each time takes 16 draws for the agents
        // and 12 for the crates, ahead of the hero's single draw.
        if (frame % 60 == 0) {
            for (auto* a : agents)
                a->SetDestination({Random::Range(-15.0f, 15.0f), 0, Random::Range(-15.0f, 15.0f)});
            for (auto* b : bodies)
                b->AddForce({Random::Range(-50.0f, 50.0f), Random::Range(0.0f, 80.0f), 0},
                            ForceMode::Impulse);
        }
        cc->Move(Vector3{Random::Range(-1.0f, 1.0f), -0.5f, 1.0f} * rt.Options().frameTime * 3.0f);
        rt.Step();
    }
    // Only the state after the last frame is sampled, seven floats per root object, in the order
    // RootObjects returns them; that order affects the hash too.
    for (GameObject* obj : rt.RootObjects()) {
        Vector3 p = obj->GetTransform().Position();
        Quaternion q = obj->GetTransform().Rotation();
        trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return Hash(trace);
}

}  // namespace

TEST(Determinism, SameSeedSameBitsAnotherSeedAnotherRun) {
    uint64_t first = RunArena(7);
    EXPECT_EQ(RunArena(7), first);
    EXPECT_NE(RunArena(8), first);

    std::ostringstream actual;
    // Zero padding gives a fixed 16 digits, as the comparison below is between strings: 0x1a2b
    // becomes 0000000000001a2b.
    actual << std::hex << std::setw(16) << std::setfill('0') << first;
    const std::string pinnedFile = std::string(TARNVALE_GOLDEN_DIR) + "/determinism.txt";
    // The null test must come first, since an unset variable can't be made into a string. Values
    // other than exactly "1" leave the file alone.
    if (const char* regen = std::getenv("TARNVALE_REGEN_GOLDEN"); regen && std::string(regen) == "1") {
        std::ofstream(pinnedFile) << actual.str() << '\n';
        return;
    }
    // If the file can't be opened, pinned stays empty and the comparison fails instead of passing
    // unnoticed.
    std::ifstream in(pinnedFile);
    std::string pinned;
    in >> pinned;
    EXPECT_EQ(pinned, actual.str()) << "the world state after 400 frames differs from " << pinnedFile
                                    << "; if the change of behaviour is meant, run scripts/regen-goldens";
}
