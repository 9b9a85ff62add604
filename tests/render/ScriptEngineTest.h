#pragma once

#include "RenderTestSupport.h"

#include "scripting/Lua.h"
#include "shell/MainForm.h"

// A main form with a 320 × 200 windowed surface engine on the offscreen window, published to a script host of
// each runtime; the textures go in "data/Textures".
class ScriptEngineTest : public ScriptRuntimeTest {
protected:
    void SetUp() override {
        ScriptRuntimeTest::SetUp();
        std::filesystem::create_directories(root / "data" / "Textures");
        form.SurfaceEngine =
            std::make_unique<TBrimSurfaceEngine3D>(0, 0, false, 0, 0, 320, 200, form.DataDir);
        bool windowed = false;
        ASSERT_EQ(Engine().InitD3D(OffscreenWindow(), 320, 200, windowed), 0);
        host = std::make_unique<TLua>(false);
        host->PublishObjectMethods(form);
    }
    void TearDown() override {
        host.reset();
        form.SurfaceEngine.reset();
        ScriptRuntimeTest::TearDown();
    }

    void Run(const std::string& text) {
        ASSERT_EQ(host->RunText(text), 0) << lua_tostring(host->State(), -1);
    }
    std::string Global(const char* name) { return GlobalAsText(host->State(), name); }
    TBrimSurfaceEngine3D& Engine() { return *form.SurfaceEngine; }

    TMainForm form;
    std::unique_ptr<TLua> host;
};
