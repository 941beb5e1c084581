// Self-registration: the order a type list registers in, and running it more than once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

class Root : public Component {
  public:
    int value = 0;
};
class Mid : public Root {};
class Leaf : public Mid {};
class Alpha : public Component {};
class Orphan : public Root {};
enum class Shade { Light, Dark };

std::vector<std::string> Names(const Registry& registry) {
    std::vector<std::string> names;
    for (auto& t : registry.Types()) names.push_back(t->name);
    return names;
}

}  // namespace

TEST(TypeListTest, BasesComeFirstOtherwiseByNameWhateverTheOrderOfTheStaticObjects) {
    // The same entries added in two orders, as two link orders would add them.
    auto fill = [](TypeList& list, bool reversed) {
        std::vector<std::function<void()>> adds = {
            [&] { RegisterType<Leaf, Mid>(list, "Leaf"); },
            [&] { RegisterType<Mid, Root>(list, "Mid"); },
            [&] {
                RegisterType<Root>(list, "Root",
                                   [](TypeBuilder<Root>& t) { t.Priority(-5).Field("value", &Root::value); });
            },
            [&] { RegisterType<Alpha>(list, "Alpha"); },
            [&] {
                RegisterEnumType<Shade>(list, "Shade", {{"Light", 0}, {"Dark", 1}});
            },
        };
        if (reversed) std::reverse(adds.begin(), adds.end());
        for (auto& add : adds) add();
    };
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        TypeList list;
        fill(list, reversed);
        Registry registry;
        LogCapture log;
        list.RegisterAll(registry);
        EXPECT_EQ(Names(registry), (std::vector<std::string>{"Alpha", "Root", "Mid", "Leaf"}));
        const TypeInfo* leaf = registry.Find<Leaf>();
        ASSERT_TRUE(leaf && leaf->base && leaf->base->base);
        EXPECT_EQ(leaf->base->base, registry.Find<Root>());
        EXPECT_EQ(leaf->priority, -5);  // inherited through Mid
        EXPECT_NE(leaf->FindField("value"), nullptr);
        ASSERT_NE(registry.Enum<Shade>(), nullptr);
        EXPECT_EQ(registry.Enum<Shade>()->name, "Shade");

        // Running the list again on the same registry changes nothing and says nothing.
        list.RegisterAll(registry);
        EXPECT_EQ(Names(registry).size(), 4u);
        EXPECT_EQ(registry.Find<Root>()->fields.size(), 1u);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(TypeListTest, ABaseNobodyRegisteredIsReported) {
    TypeList list;
    RegisterType<Orphan, Root>(list, "Orphan");
    Registry registry;
    LogCapture log;
    list.RegisterAll(registry);
    EXPECT_TRUE(log.Contains("\"Orphan\" names a base class that is not registered"));
    EXPECT_NE(registry.Find<Orphan>(), nullptr);
}

TEST(TypeListTest, EngineTypesRegisterFromTheirOwnSourcesOnEveryRegistry) {
    Registry first, second;
    RegisterEngineTypes(first);
    RegisterEngineTypes(second);
    RegisterEngineTypes(second);  // a second run on the same registry is harmless
    EXPECT_EQ(Names(first), Names(second));
    // One type of each module, and the derived ones with their bases.
    for (const char* name : {"Collider", "BoxCollider", "NavMeshAgent", "Animator", "AudioSource",
                             "ParticleSystem", "Button", "Camera", "JoystickMover"})
        EXPECT_NE(first.Find(name), nullptr) << name;
    EXPECT_EQ(first.Find<BoxCollider>()->base, first.Find<Collider>());
    EXPECT_EQ(first.Find<Button>()->base, first.Find<Control>());
}
