/*
 * Checks how DefaultDataManager turns typed values into preference text and back, with Record as a
 * type that lists its own JSON fields. The fixture initializes the manager first; some tests then
 * write straight to Preferences to get text that Set would not produce.
 */
#include "Runtime/Data/DataManager.h"

#include <gtest/gtest.h>

#include "host/prefs/Preferences.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

struct Record {
    int32_t count = 0;
    std::string name;
    std::vector<float> values;
    friend bool operator==(const Record&, const Record&) = default;
    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("count", &Record::count), Field("name", &Record::name), Field("values", &Record::values));
    }
};

class DataManagerTest : public Testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The result is read at once, with no driver running, so Initialize must complete
        // synchronously.
        ASSERT_TRUE(data_.Initialize().Result());
    }
    DefaultDataManager data_;
};

TEST_F(DataManagerTest, NothingStoredGivesTheDefaultWithoutReading) {
    const Record fallback{7, "seven", {}};
    EXPECT_EQ(data_.Get("never", fallback), fallback);
    Host::Preferences::SetString("empty", "");
    EXPECT_EQ(data_.Get("empty", fallback), fallback);
    EXPECT_EQ(data_.Get<int>("empty", 3), 3);
}

TEST_F(DataManagerTest, ARecordIsStoredAsAJsonObjectOfItsFieldsAndReadBack) {
    // The quote in the name checks escaping; 0.5 and 1.25 are exact in binary, so plain equality
    // holds after the round trip.
    const Record r{3, "a\"b", {0.5f, 1.25f}};
    data_.Set("record", r);
    EXPECT_EQ(Host::Preferences::GetString("record"), R"({"count":3,"name":"a\"b","values":[0.5,1.25]})");
    EXPECT_EQ(data_.Get("record", Record{}), r);
    data_.Set("flag", true);
    EXPECT_TRUE(data_.Get("flag", false));
}

TEST_F(DataManagerTest, TextThatDoesNotReadAsTheTypeRaisesToTheCaller) {
    Host::Preferences::SetString("broken", "{not json");
    EXPECT_THROW(data_.Get("broken", Record{}), Host::Json::ParseError);
    // Valid JSON, but count is an int32_t, so this fails at binding and not at parsing.
    Host::Preferences::SetString("wrong", R"({"count":"many"})");
    EXPECT_THROW(data_.Get("wrong", Record{}), Host::Json::BindError);
}

TEST(DataManagerStartTest, UseBeforeInitializeIsAnError) {
    DefaultDataManager data;
    EXPECT_THROW(data.Set("k", 1), std::logic_error);
}

}  // namespace
}  // namespace Plexo
