#pragma once

#include <memory>

#include "foundation/Base.h"

// The morph function library and the morph library. The program keeps one global library of each kind from
// start-up to its end; nothing adds members to them.
class TBrimMorphFuncLib : public TBrimStaticCollection {
public:
    TBrimMorphFuncLib();
    std::unique_ptr<TBrimBaseObject> CreateNew() const override;
};

class TBrimMorphLib : public TBrimStaticCollection {
public:
    TBrimMorphLib();
    std::unique_ptr<TBrimBaseObject> CreateNew() const override;
};

// Named "GlobalFunctionsLibrary" and "GlobalMorphsLibrary"; they exist between CreateGlobalLibraries and
// DestroyGlobalLibraries.
extern std::unique_ptr<TBrimMorphFuncLib> GlobalFunctionsLibrary;
extern std::unique_ptr<TBrimMorphLib> GlobalMorphsLibrary;

// Called by the program entry at start-up and at its end; the morph library is destroyed first.
void CreateGlobalLibraries();
void DestroyGlobalLibraries();
