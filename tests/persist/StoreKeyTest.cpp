/*
 * Checks where StoreKey takes its key from. A set BRIM_STORE_KEY decides the key even when it is
 * empty, and only when the variable is unset does store_key from the loaded settings file count.
 * An empty value from either source gives the usual key.
 */
#include "persist/StoreKey.h"

#include "PersistTestFolder.h"
#include "foundation/EngineSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class StoreKeyTest : public PersistTestFolder {
protected:
    // Unsets the variable and loads a settings file that this test never writes, so the next test
    // starts with no key from either source.
    void TearDown() override {
        ::unsetenv("BRIM_STORE_KEY");
        LoadEngineSettings(Path("none.ini"));
        PersistTestFolder::TearDown();
    }
};

// An empty key would scramble with "1", and every profile written with the usual key would read as corrupt.
TEST_F(StoreKeyTest, EmptySettingMeansTheUsualKey) {
    struct Case {
        const char* file;
        const char* environment;
        const char* key;
    };
    // The fourth case shows a set but empty variable overriding the file's Other and giving the
    // usual key.
    for (const Case& c : {Case{"", nullptr, "TaLvIm"}, Case{"store_key=\n", nullptr, "TaLvIm"},
                          Case{"", "", "TaLvIm"}, Case{"store_key=Other\n", "", "TaLvIm"},
                          Case{"store_key=Other\n", nullptr, "Other"}, Case{"", "Mine", "Mine"}}) {
        SCOPED_TRACE(std::string("file '") + c.file + "', environment " +
                     (c.environment ? c.environment : "unset"));
        Write("brim.ini", c.file);
        LoadEngineSettings(Path("brim.ini"));
        if (c.environment)
            ::setenv("BRIM_STORE_KEY", c.environment, 1);
        else
            ::unsetenv("BRIM_STORE_KEY");
        EXPECT_EQ(StoreKey(), c.key);
    }
}

} // namespace
