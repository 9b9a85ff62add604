/*
 * Starts the log engine and the global libraries, and registers the libraries' destruction as a
 * final step.
 */
#include "shell/ModuleStartup.h"

#include "foundation/BrimFXBase.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"

void StartModules(const std::string& programFolder) {
    StartLogEngine(programFolder);
    CreateGlobalLibraries();
    AddFinalStep(DestroyGlobalLibraries);
}
