// The data the build packages from data/: Core loads it, every language holds every key, every
// stage has thresholds and fits the board, and the files are what the openssl tool decrypts.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "DataTestUtil.h"
#include "GameCore/StageSet.h"
#include "platform/Paths.h"

using namespace GameCore;
using namespace CoreTest;

namespace {

// Core is a singleton, so it is dropped before and after each test; otherwise data loaded under
// one resource root would still be there for the next test.
class CorePackagedData : public ::testing::Test {
protected:
    void SetUp() override {
        Core::ResetInstance();
        Engine::SetResourceRoot(BV_PACKAGED_RESOURCES);
        // Points the data directory at a temporary one, so the tests do not depend on a save
        // already on the machine.
        _data.emplace("BRICKVOLLEY_DATA_DIR", _tmp.Path().string());
    }
    void TearDown() override {
        Core::ResetInstance();
        Engine::SetResourceRoot({});
    }
    TempDir _tmp;
    // Declared after _tmp and so destroyed before it: the variable is released while the directory
    // it names still exists.
    std::optional<ScopedEnv> _data;
};

}  // namespace

TEST_F(CorePackagedData, EveryLanguageHoldsEveryKeyAndTheAdvertText) {
    const Core& core = Core::Instance();
    for (const char* name : {"english", "espanol", "portugues"}) {
        const Content* table = core.Languages()[name];
        ASSERT_NE(table, nullptr) << name;
        for (std::string_view key : RequiredTextKeys) {
            ASSERT_TRUE(table->Contains(key)) << name << " lacks " << key;
            EXPECT_FALSE((*table)[key].empty()) << name << ":" << key;
        }
        // The loop has found each required key, so an equal count means there are no extra ones.
        EXPECT_EQ(table->Count(), RequiredTextKeys.size()) << name << " holds keys the game never reads";
        // The amount goes where "xx" stands; for one ball, the plural "s" before a blank or "!" goes.
        std::string ad = (*table)["ad_text"];
        ASSERT_NE(ad.find("xx"), std::string::npos) << name;
        // Only the "s" is removed; substr(1) puts the blank or "!" back. "bolas!" becomes "bola!".
        for (std::string from : {"s ", "s!"}) {
            // Each replacement shortens the text by one character, so the search from the start
            // comes to an end. Any word ending in "s" is cut, not just the noun.
            for (size_t at; (at = ad.find(from)) != std::string::npos;) ad.replace(at, 2, from.substr(1));
        }
        // A plural left here is followed by something else, such as a comma or the end of the
        // text, where the rule does not reach it.
        EXPECT_EQ(ad.find("bolas"), std::string::npos) << ad;
        EXPECT_EQ(ad.find("balls"), std::string::npos) << ad;
    }
    EXPECT_EQ((*core.Languages()["espanol"])["exit_msg_app"].substr(0, 2), "\xC2\xBF");  // "¿"
}

TEST_F(CorePackagedData, EveryStageFitsTheBoardAndHasThresholds) {
    const Core& core = Core::Instance();
    // OneStream is left out because its stages are generated, not packaged.
    for (GameModeType mode : {GameModeType::OneBall, GameModeType::MultiStream}) {
        const auto& stages = core.StagesOf(mode);
        EXPECT_GE(stages.size(), 10u);
        for (size_t i = 0; i < stages.size(); ++i) {
            const Stage& s = stages[i];
            SCOPED_TRACE("mode " + std::to_string(int(mode)) + " stage " + std::to_string(i + 1));
            // Stage numbers count from 1 and list positions from 0; GetStarScore below takes the
            // stage number.
            EXPECT_EQ(s.id, int(i) + 1);
            EXPECT_EQ(s.width, 12);
            EXPECT_GE(s.height, 7);
            EXPECT_EQ(s.brickId, 0);  // the brick tile set comes first, so tile numbers are kinds
            int bricks = 0;
            for (int r = 0; r < s.height; ++r) {
                for (int c = 0; c < s.width; ++c) {
                    if (s.brick(r, c)) {
                        ++bricks;
                        EXPECT_GE(s.hit(r, c), 1) << r << "," << c;
                        EXPECT_EQ(s.item(r, c), 0) << "item under a brick at " << r << "," << c;
                    } else {
                        EXPECT_EQ(s.hit(r, c), 0) << r << "," << c;
                    }
                }
            }
            EXPECT_GT(bricks, 0);
            auto score = core.GetStarScore(mode, int(i) + 1);
            // Must stop the test here, since the next lines dereference the optional.
            ASSERT_TRUE(score.has_value());
            EXPECT_GT(score->Score1, 0.f);
            EXPECT_GT(score->Score2, 0.f);
        }
    }
}

TEST_F(CorePackagedData, OpensslDecryptsEveryPackagedFile) {
    for (const char* name : {"c1b", "mt", "languages", "score"}) {
        const fs::path file = fs::path(BV_PACKAGED_RESOURCES) / "Data" / name;
        // Key and IV are passed as raw hex, so no password derivation takes part. The tool strips
        // the padding itself and exits with an error when the padding is wrong.
        ProcessResult r = RunProcess({"openssl", "enc", "-d", "-aes-256-cbc", "-K", BuildSettings::AesKeyHex,
                                      "-iv", BuildSettings::AesIvHex, "-nosalt", "-in", file.string()});
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
        ASSERT_FALSE(r.out.empty());
        // These two are stage sets and must parse; the other two are XML.
        if (std::string(name) == "c1b" || std::string(name) == "mt") {
            EXPECT_EQ(r.out.find('\n'), std::string::npos);
            // "@" separates records, so one at the end would open an empty record, which
            // ParseStageSet refuses.
            EXPECT_NE(r.out.back(), '@');
            EXPECT_NO_THROW(ParseStageSet(r.out, name));
        } else {
            // rfind with position 0 can match only at the very start, so this is a prefix test: 0
            // when the text begins with "<?xml", npos otherwise.
            EXPECT_EQ(r.out.rfind("<?xml", 0), 0u) << name;
        }
    }
}
