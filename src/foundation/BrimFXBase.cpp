/*
 * Defines the morph function library and the morph library as owning collections whose CreateNew
 * makes a new object of the same class, so a deep copy keeps its class, and creates and frees the
 * two named global libraries in reverse order.
 */
#include "foundation/BrimFXBase.h"

std::unique_ptr<TBrimMorphFuncLib> GlobalFunctionsLibrary;
std::unique_ptr<TBrimMorphLib> GlobalMorphsLibrary;

TBrimMorphFuncLib::TBrimMorphFuncLib() : TBrimStaticCollection("TBrimMorphFuncLib") {}

std::unique_ptr<TBrimBaseObject> TBrimMorphFuncLib::CreateNew() const {
    return std::make_unique<TBrimMorphFuncLib>();
}

TBrimMorphLib::TBrimMorphLib() : TBrimStaticCollection("TBrimMorphLib") {}

std::unique_ptr<TBrimBaseObject> TBrimMorphLib::CreateNew() const {
    return std::make_unique<TBrimMorphLib>();
}

void CreateGlobalLibraries() {
    GlobalFunctionsLibrary = std::make_unique<TBrimMorphFuncLib>();
    GlobalFunctionsLibrary->SetName("GlobalFunctionsLibrary");
    GlobalMorphsLibrary = std::make_unique<TBrimMorphLib>();
    GlobalMorphsLibrary->SetName("GlobalMorphsLibrary");
}

void DestroyGlobalLibraries() {
    GlobalMorphsLibrary.reset();
    GlobalFunctionsLibrary.reset();
}
