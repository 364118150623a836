#pragma once
// The named values that describe a playable character: who it is, its body parts, the animator
// states it plays, and the kinds of drinking and admiring. Content refers to all of them by name.

#include "platform/core/Types.h"

namespace Zelvo::Game {

// The character's identity: its scene object's name. Any stands for no particular character
// (per-character sound lookups are skipped).
ZELVO_ENUM(ECharacter, int, Bird1 = 0, Bird2 = 1, Bird3 = 2, Wolf = 3, Pig = 4, Any = 5)

// Body parts: transforms below the character's node root are named after these.
ZELVO_ENUM(ECharacterNode, int,
           None = 0, Root = 1, Body = 2, Hip = 3, Tummy = 4, Shoulders = 5, Head = 6, ArmLeft = 7,
           ArmRight = 8, HandLeft = 9, HandRight = 10, LegLeft = 11, LegRight = 12, FeetLeft = 13,
           FeetRight = 14, Hat = 15)

// Animator states (and the clips they play) are named after these values. Every layer also has
// an empty state "None", which None plays when forced.
ZELVO_ENUM(ECharacterAnimation, int,
           None = -1, Default = 0,
           Sit = 10, SitArms = 11, Bath = 12, Bed = 13, Swing = 14,
           Pickup = 20, Fall = 21, Land = 22, Guitar = 23, Sing = 24, Eat = 25, GuitarHold = 26,
           Wave = 27, Drink = 28,
           JumpStart = 30, JumpFall = 31, JumpLand = 32,
           Dance_1 = 50, Dance_2 = 51, Dance_3 = 52, Dance_4 = 53, Dance_5 = 54, Dance_6 = 55,
           Dance_7 = 56, Dance_8 = 57,
           HeadBob = 70, HeadBob2 = 71, HeadBob3 = 72, Swag = 73, SwagWave = 74,
           Scare_1 = 75, Scare_2 = 76, Scare_3 = 77)

// The kind of a drink; the key of drink sounds.
ZELVO_ENUM(EDrink, int, Default = 0)

// How a character admires new clothing: with a sound, an animation, or both (3).
ZELVO_FLAGS(EAdmire, int, None = 0, Sound = 1, Animation = 2)

}  // namespace Zelvo::Game
