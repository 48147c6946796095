// Atomic writes and keeping damaged files aside.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/SafeFile.h"
#include "engine/testing/TestWorld.h"

namespace fs = std::filesystem;
using engine::SafeFile;

TEST(SafeFile, WritesReplaceWholeAndLeaveNoTemporary) {
    engine::TestWorld world;
    // Neither folder exists yet, so the write has to create them on the way.
    fs::path file = world.dataDir() / "deep" / "folder" / "record";
    std::string error;
    ASSERT_TRUE(SafeFile::WriteAtomically(file, "first", &error)) << error;
    ASSERT_TRUE(SafeFile::WriteAtomically(file, "second", &error)) << error;
    std::string text;
    ASSERT_TRUE(SafeFile::ReadAll(file, text));
    EXPECT_EQ(text, "second");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    // A folder in the place of the temporary file makes the write fail before the target is
    // touched.
    fs::create_directory(file.string() + ".tmp");  // the temporary cannot be made
    EXPECT_FALSE(SafeFile::WriteAtomically(file, "third", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    ASSERT_TRUE(SafeFile::ReadAll(file, text));
    EXPECT_EQ(text, "second") << "the old file is untouched";
    EXPECT_FALSE(SafeFile::ReadAll(world.dataDir() / "nothing", text));
}

TEST(SafeFile, KeepAsideNumbersTakenNames) {
    engine::TestWorld world;
    fs::path file = world.dataDir() / "save";
    // Names from earlier passes stay on disk, so each pass must take the next free number and not
    // overwrite a kept file.
    for (const char* expected : {"save.damaged", "save.damaged.1", "save.damaged.2"}) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is moved.
        std::ofstream(file) << expected;
        fs::path kept = SafeFile::KeepAside(file);
        EXPECT_EQ(kept.filename().string(), expected);
        EXPECT_FALSE(fs::exists(file));
    }
    std::string error;
    // The last pass moved the file away, so there is none now: the result is an empty path and the
    // reason is in the error.
    EXPECT_TRUE(SafeFile::KeepAside(file, &error).empty()) << "nothing to keep";
    EXPECT_FALSE(error.empty());
}
