#pragma once
// FactoryEnermy: builds the zombie of a wave entry: a sprite of the zombie sheet with its walking
// strip, a parachute of its type and an ice overlay on the play layer, in a random column.
// One instance for the process, never freed.
#include "objEnermy.h"

class TarvoNode;
class objStage;

class FactoryEnermy {
public:
    static FactoryEnermy* getInstance();
    // Allocates the one instance; a second allocation fails the consistency check.
    static FactoryEnermy* alloc();

    // A new zombie held by the entry's sprite manager (nothing else holds it yet); its parachute
    // and ice overlay are on the layer at the depth of its column.
    objEnermy* GetEnermyByStage(objStage* stage, TarvoNode* parentLayer);

    // The parachute picture of a zombie type; empty for a type outside 0..5.
    static const char* chuteImage(int32_t type);

private:
    FactoryEnermy() = default;
};
