#pragma once
// What food is, how its crumbs look, and who eats it. Kept apart from the food item itself so
// that eaters (the characters, the café cat) need only these declarations and the food sounds.

#include "platform/core/Core.h"

namespace Zelvo::Game {

class FoodItem;

// Kinds of food; the key of the eating sounds. Crunchy keeps its historic content name.
ZELVO_ENUM(EFoodType, int, Cruncy = 0, Fruit = 1, Gooey = 2, Apple = 20, Soup = 21)

// The type argument of the food drop pairing; every food item reports Unused.
ZELVO_ENUM(EFoodGroup, int, Unused = 0)

// What becomes of a food item once it has been eaten.
ZELVO_ENUM(EFoodEatenAction, int, Destroy = 0, Hide = 1, Callback = 2)

// How an eater's crumbs look: an integer count in [minCount, maxCount) per bite, their colour and
// start size.
struct FoodEmitSettings {
    int minCount = 2;
    int maxCount = 5;
    Platform::Color color{1.0f};
    Platform::Vec3 size{0.2f};

    void Describe(Platform::Fields& f) {
        f("minCount", minCount, 2);
        f("maxCount", maxCount, 5);
        f("color", color, Platform::Color(1.0f));
        f("size", size, Platform::Vec3(0.2f));
    }
};

// Anything food can be dropped into. Found on the drop target's scene object.
class IEater {
public:
    virtual ~IEater() = default;
    // False while the eater can't eat (a dancing character).
    virtual bool GetCanEat() const = 0;
    // Eats one food: `repeat` + 1 bites, `delayRange` seconds (minimum, maximum) apart.
    virtual void Eat(EFoodType type, const FoodEmitSettings& settings, int repeat, Platform::Vec2 delayRange) = 0;
};

// Told when a food item whose eatenAction is Callback has been eaten.
class IFoodItemCallbacks {
public:
    virtual ~IFoodItemCallbacks() = default;
    virtual void OnEaten(FoodItem& item) = 0;
};

}  // namespace Zelvo::Game
