/*
 * Loads resources by path, without extension, from two fixture folders and checks lookup, caching,
 * listing and error reports. Resources is static, so its roots, loaders and cache are shared by
 * the whole program; the fixture resets it before and after each test. Load picks a loader by the
 * requested type and the file's extension, logs one error when it fails and returns null.
 * LogCapture objects are created just before the calls whose messages they count.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/resources/TextAsset.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(KIV_TEST_FIXTURE_DIR) / "resources";

// A stand-in for a later layer's type that owns the compound extension.
struct FakePrefab {
    std::string source;
};

// Reset comes first in SetUp, since it would undo the roots and the loader set after it. Root
// order matters: rootA is searched before rootB. Only FakePrefab is registered here, as text
// assets can be loaded straight after a Reset.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::Reset();
        Resources::SetRoots({kFixtures / "rootA", kFixtures / "rootB"});
        Resources::RegisterLoader<FakePrefab>(
            {".prefab.json"},
            [](const ResourceFile& f) { return std::make_shared<FakePrefab>(FakePrefab{f.ReadText()}); },
            "FakePrefab");
    }
    void TearDown() override { Resources::Reset(); }
};

TEST_F(ResourcesTest, LoadsTextAssetsOfEveryExtensionByPathWithoutExtension) {
    struct Case {
        const char* path;
        const char* name;
        std::string text;
    };
    // The name is the last part of the path, without folder or extension.
    const Case cases[] = {
        {"Texts/Greeting", "Greeting", "hello"},
        {"Texts/Data", "Data", "{\"a\": 1}"},  // the byte-order mark is dropped from text()
        {"Texts/Sub/Table", "Table", "a,b\n1,2\n"},
        {"Texts/Sub/Doc", "Doc", "<r/>"},
        {"/Texts/Greeting/", "Greeting", "hello"},     // stray slashes are tolerated
        {"Texts/OnlyHere", "OnlyHere", "only other"},  // found in the second root
    };
    for (const Case& c : cases) {
        auto asset = Resources::Load<TextAsset>(c.path);
        ASSERT_TRUE(asset) << c.path;
        EXPECT_EQ(asset->name(), c.name) << c.path;
        EXPECT_EQ(asset->text(), c.text) << c.path;
    }
}

TEST_F(ResourcesTest, BytesKeepEverythingIncludingNulAndBom) {
    auto blob = Resources::Load<TextAsset>("Texts/Blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->bytes().size(), 9u);
    auto data = Resources::Load<TextAsset>("Texts/Data");
    ASSERT_TRUE(data);
    // text() drops the three bytes of the UTF-8 byte-order mark and bytes() keeps them: 8
    // characters of text, 11 bytes in the file.
    EXPECT_EQ(data->bytes().size(), data->text().size() + 3);
}

TEST_F(ResourcesTest, FirstRootWins) {
    auto asset = Resources::Load<TextAsset>("Texts/Greeting");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "hello");
}

TEST_F(ResourcesTest, MissingResourceGivesNullAndOneErrorNamingThePath) {
    const char* missing[] = {"Texts/Nope", "Texts/Notes", "",
                             "Texts"};  // .md has no loader; a folder is no file
    for (const char* path : missing) {
        // A new capture for each path, so that exactly one error is counted per load. The message
        // must quote the path as it was asked for.
        LogCapture capture(true);
        EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
        ASSERT_EQ(capture.Count(LogType::Error), 1u) << path;
        EXPECT_NE(capture.lines(LogType::Error)[0].find("\"" + std::string(path) + "\""), std::string::npos)
            << capture.lines(LogType::Error)[0];
    }
    LogCapture capture(true);
    EXPECT_FALSE(Resources::TryLoad<TextAsset>("Texts/Nope"));
    // TryLoad is the quiet form: it returns null and logs nothing of any type.
    EXPECT_EQ(capture.entries().size(), 0u);
}

TEST_F(ResourcesTest, CachesUntilUnused) {
    auto a = Resources::Load<TextAsset>("Texts/Greeting");
    auto b = Resources::Load<TextAsset>("Texts/Greeting");
    EXPECT_EQ(a.get(), b.get());
    // Both pointers are dropped so that only the cache can still hold the asset when unused ones
    // are unloaded. The path must load again afterwards.
    a.reset();
    b.reset();
    Resources::UnloadUnusedAssets();
    auto held = Resources::Load<TextAsset>("Texts/Greeting");
    ASSERT_TRUE(held);
    Resources::UnloadUnusedAssets();  // still held: stays cached
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Greeting").get(), held.get());
}

TEST_F(ResourcesTest, LoadAllIsRecursiveOrderedAndLeavesCompoundExtensionsToTheirType) {
    auto paths = Resources::List<TextAsset>("Texts");
    // The list is sorted by full path and merges both roots: OnlyHere comes from the second one
    // and still stands between Greeting and Sub. Texts/Widget is absent, because its compound
    // extension belongs to FakePrefab.
    const std::vector<std::string> expected = {"Texts/Blob",     "Texts/Data",    "Texts/Greeting",
                                               "Texts/OnlyHere", "Texts/Sub/Doc", "Texts/Sub/Table"};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Texts").size(), expected.size());
    // The two are Doc and Table. A folder that does not exist gives an empty result below.
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Texts/Sub").size(), 2u);
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Texts/Greeting").size(), 1u);  // a single resource
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("Nothing").empty());

    auto prefabs = Resources::LoadAll<FakePrefab>("Texts");
    ASSERT_EQ(prefabs.size(), 1u);
    EXPECT_EQ(prefabs[0]->source, "{\"thing\": true}");
    EXPECT_TRUE(Resources::Load<FakePrefab>("Texts/Widget"));
}

TEST_F(ResourcesTest, FailingLoaderGivesOneErrorNamingTheFileAndIsNotCached) {
    struct Broken {};
    int calls = 0;
    // Table.csv also loads as a TextAsset, so loaders are kept by type and this one does not
    // replace the other. It holds a reference to the local counter and must not run after the test
    // body has ended.
    Resources::RegisterLoader<Broken>(
        {".csv"},
        [&](const ResourceFile&) -> std::shared_ptr<Broken> {
            ++calls;
            throw std::runtime_error("line 2: bad cell");
        },
        "Broken");
    LogCapture capture(true);
    EXPECT_FALSE(Resources::Load<Broken>("Texts/Sub/Table"));
    EXPECT_FALSE(Resources::Load<Broken>("Texts/Sub/Table"));
    // Two calls for two loads: the failure was not remembered, so a file that has been corrected
    // could load on the next try.
    EXPECT_EQ(calls, 2);
    // Taken before LoadAll runs, so the errors logged there do not add to the two expected here.
    auto errors = capture.lines(LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Table.csv"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("line 2: bad cell"), std::string::npos) << errors[0];

    // A failing file inside LoadAll is skipped; the others load.
    EXPECT_TRUE(Resources::LoadAll<Broken>("Texts").empty());
}

TEST_F(ResourcesTest, UnregisteredTypeIsAnError) {
    struct Unknown {};
    LogCapture capture(true);
    // The file exists and loads as text elsewhere in these tests. It is the type without a loader
    // that makes this fail.
    EXPECT_FALSE(Resources::Load<Unknown>("Texts/Greeting"));
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
}

}  // namespace
