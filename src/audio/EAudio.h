#pragma once
// The named sound effects. Clips are named after these values.

#include "platform/core/Types.h"

namespace Zelvo::Core {

ZELVO_ENUM(EAudio, int,
           CarEngineRun, CarEngineStart, CarHitGround, CharacterDrop, CharacterGrab, CharacterPickupItem,
           DoorClose, DoorOpen, GarageDoorClose, GarageDoorOpen, GenericDrop, GenericGrab, ItemClothBack,
           ItemClothOn, ItemHeadOn, ItemPickup, StoreCashMachine, StoreDoorClose, StoreDoorOpen,
           StoreDropOnScale, StoreScan, StoreStickerApply, StoreStickerShow, Teleport)

}  // namespace Zelvo::Core
