// AdCatalogueTest.cpp — catalogue checks (every fault named with its place), rotation, adverts in
// the player's language, and the scripted provider's script text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "AdCatalogue.h"
#include "HttpProvider.h"
#include "ScriptedProvider.h"
#include "platform/Paths.h"

namespace {
// Tests the advert code through its public calls: parsing a catalogue and its faults, the rotation
// of Next, the choice of words by language, the cutting of long texts, the script text of the
// scripted provider and the check of server addresses. Most tests build a small catalogue in a
// string and compare what comes back. SetPlayingNow and SetAdWords change state that outlasts a
// catalogue, so the tests that call them reset it after use. One wraps a single advert's
// attributes in a whole catalogue.
std::string One(const std::string& attributes) {
    return "<adCatalogue><ad " + attributes + "/></adCatalogue>";
}
// A valid interstitial except for its missing seconds, so by itself it serves as the case for that
// fault. The trailing space lets a test append more attributes directly.
const std::string Good =
    "id='a' format='interstitial' title='T' image='AdHouse/x' link='https://a.example/' ";
}  // namespace

// Each case pairs a faulty text with a part of the message it must raise. Adverts are numbered
// from 1 in the message and named by id once they have one, as in "advert 2 'a'" for the repeated
// id. The nan case matters because ordered comparisons with NaN are false, so a check for too
// small or too large would let it through.
TEST(AdCatalogue, EveryFaultIsNamedWithItsPlace) {
    struct Case {
        std::string xml;
        std::string message;
    } cases[] = {
        {"<adCatalogue><ad", "not well-formed XML"},
        {"<ads/>", "no <adCatalogue> root element"},
        {One("format='banner' title='T' image='i' link='https://a.example/'"), "advert 1 has no id"},
        {"<adCatalogue><ad " + Good + "seconds='3'/><ad " + Good + "seconds='3'/></adCatalogue>",
         "advert 2 'a': the id is used twice"},
        {One("id='a' format='popup' title='T' image='i' link='https://a.example/'"), "format must be banner"},
        {One("id='a' format='banner' image='i' link='https://a.example/'"), "advert 1 'a' has no title"},
        {One("id='a' format='banner' title='T' link='https://a.example/'"), "advert 1 'a' has no image"},
        {One("id='a' format='banner' title='T' image='i' link='file:///etc/passwd'"),
         "is not a plain http(s)"},
        {One(Good), "seconds must be between 1 and 30"},
        {One(Good + "seconds='nan'"), "seconds must be between 1 and 30"},
        {One("id='r' format='rewarded' title='T' image='i' link='https://a.example/' seconds='5'"),
         "reward must be between 1 and 1000"},
        {One("id='r' format='rewarded' title='T' image='i' link='https://a.example/' seconds='5' "
             "reward='1e9'"),
         "reward must be between 1 and 1000"},
        {"<adCatalogue><ad " + Good + "seconds='3'><in title='X'/></ad></adCatalogue>",
         "an <in> element has no lang"},
        {"<adCatalogue><ad " + Good + "seconds='3'><in lang='espanol'/></ad></adCatalogue>",
         "its espanol words have no title"},
        {"<adCatalogue><ad " + Good +
             "text='B' seconds='3'><in lang='espanol' title='X'/></ad></adCatalogue>",
         "its espanol words lack a text"},
        {"<adCatalogue><ad " + Good +
             "seconds='3'><in lang='espanol' title='X'/><in lang='espanol' title='Y'/>"
             "</ad></adCatalogue>",
         "espanol is given twice"},
    };
    for (const Case& c : cases) {
        try {
            Ads::AdCatalogue::Parse(c.xml, "test.xml");
            // Reached when Parse accepts the faulty text. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const Ads::CatalogueError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("advert catalogue test.xml: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(AdCatalogue, AdvertsOfAFormatComeInTurn) {
    auto catalogue = Ads::AdCatalogue::Parse(
        "<adCatalogue>"
        "<ad id='b1' format='banner' title='T' image='i' link='https://a.example/'/>"
        "<ad id='i1' format='interstitial' title='T' image='i' link='https://a.example/' seconds='3'/>"
        "<ad id='b2' format='banner' title='T' image='i' link='https://a.example/'/>"
        "</adCatalogue>",
        "t");
    std::vector<std::string> ids;
    // Two banners and three calls show the wrap back to b1; the interstitial listed between them
    // takes no banner turn.
    for (int i = 0; i < 3; ++i) ids.push_back(catalogue.Next(Ads::AdFormat::Banner)->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"b1", "b2", "b1"}));
    EXPECT_FALSE(catalogue.Next(Ads::AdFormat::Rewarded));
}

// An advert of what is being played is skipped while it is played (the endless banner during an
// endless game), and comes back in its turn afterwards; the packaged catalogue marks its endless
// adverts so.
TEST(AdCatalogue, AnAdvertOfWhatIsBeingPlayedIsSkipped) {
    auto catalogue = Ads::AdCatalogue::Parse(
        "<adCatalogue>"
        "<ad id='endless' format='banner' promotes='endless' title='T' image='i' link='https://a.example/'/>"
        "<ad id='rate' format='banner' title='T' image='i' link='https://a.example/'/>"
        "<ad id='only_endless' format='interstitial' promotes='endless' title='T' image='i' "
        "link='https://a.example/' seconds='3'/>"
        "</adCatalogue>",
        "t");
    // Matches the promotes attribute of the endless adverts, which Next then passes over; the one
    // remaining banner fills all three turns.
    Ads::SetPlayingNow("endless");
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(catalogue.Next(Ads::AdFormat::Banner)->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"rate", "rate", "rate"}));
    EXPECT_FALSE(catalogue.Next(Ads::AdFormat::Interstitial)) << "no fill rather than the endless advert";
    Ads::SetPlayingNow("");
    EXPECT_EQ(catalogue.Next(Ads::AdFormat::Interstitial)->id, "only_endless");
    // A set, as the turn at which the rotation resumes after the skipping is left open; two calls
    // must still bring both banners.
    std::set<std::string> seen;
    for (int i = 0; i < 2; ++i) seen.insert(catalogue.Next(Ads::AdFormat::Banner)->id);
    EXPECT_EQ(seen, (std::set<std::string>{"endless", "rate"}));

    std::ifstream file(Engine::ResourceRoot() / Ads::AdCatalogue::PackagedPath);
    ASSERT_TRUE(file);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int endless = 0;
    const Ads::AdCatalogue packaged = Ads::AdCatalogue::Parse(xml, "catalogue.xml");
    for (const Ads::AdContent& ad : packaged.All()) {
        const bool aboutEndless = ad.link.find("/modes/endless") != std::string::npos;
        // Checks both directions: an advert linking to the endless mode must be marked, and an
        // advert linking elsewhere must carry no mark.
        EXPECT_EQ(ad.promotes, aboutEndless ? "endless" : "") << ad.id;
        endless += aboutEndless;
    }
    EXPECT_GE(endless, 2) << "the banner and the interstitial";
}

TEST(AdCatalogue, AdvertsComeInThePlayersLanguage) {
    // The catalogue is parsed once, before a language is set, so the cases below show that the
    // words are chosen when Next is called.
    auto catalogue = Ads::AdCatalogue::Parse(
        "<adCatalogue><ad id='i' format='interstitial' title='Endless' text='How far?' image='i' "
        "link='https://a.example/' seconds='3'><in lang='espanol' title='Sin fin' text='¿Hasta dónde?'/></ad>"
        "</adCatalogue>",
        "t");
    struct Case {
        const char* language;
        const char* title;
        const char* text;
    } cases[] = {{"espanol", "Sin fin", "¿Hasta dónde?"},
                 {"english", "Endless", "How far?"},
                 {"portugues", "Endless", "How far?"}};  // a language the advert lacks: its own words
    for (const Case& c : cases) {
        Ads::AdWords words;
        words.language = c.language;
        Ads::SetAdWords(words);
        auto ad = catalogue.Next(Ads::AdFormat::Interstitial);
        ASSERT_TRUE(ad) << c.language;
        EXPECT_EQ(ad->title, c.title) << c.language;
        EXPECT_EQ(ad->text, c.text) << c.language;
    }
    // Puts the default words back so that the language of the last case doesn't carry over into
    // later tests.
    Ads::SetAdWords({});
}

// Long words from a catalogue or a server are cut where they are read, in every language, at a
// character boundary and with an ellipsis; words within the limits are kept as they came.
TEST(AdCatalogue, TitlesAndTextsAreCutToTheirLimits) {
    auto repeat = [](const std::string& unit, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += unit;
        return out;
    };
    const std::string e = "\u00e9", fish = "\U0001f41f", dots = "\u2026";  // 2 and 4 bytes; the ellipsis
    // The limits count characters, and the ellipsis is one of them: 81 letters against a limit of
    // 80 become 79 and the ellipsis. For the blanks, 78 letters, three spaces and "tail" make 85;
    // the cut to 79 leaves 78 letters and a space, and the space is dropped. The 300 characters of
    // repeated w and space keep 199, which is 99 pairs and a final w.
    struct Case {
        const char* name;
        std::string in;
        size_t limit;
        std::string out;
    } cases[] = {
        {"a title of the limit", repeat("T", 80), Ads::MaxTitleChars, repeat("T", 80)},
        {"one character over", repeat("T", 81), Ads::MaxTitleChars, repeat("T", 79) + dots},
        {"60,000 characters", repeat("T", 60000), Ads::MaxTitleChars, repeat("T", 79) + dots},
        {"two-byte characters counted as one", repeat(e, 80), Ads::MaxTitleChars, repeat(e, 80)},
        {"two-byte characters cut whole", repeat(e, 90), Ads::MaxTitleChars, repeat(e, 79) + dots},
        {"four-byte characters cut whole", "x" + repeat(fish, 100), Ads::MaxTitleChars,
         "x" + repeat(fish, 78) + dots},
        {"blanks before the cut dropped", repeat("T", 78) + "   tail", Ads::MaxTitleChars,
         repeat("T", 78) + dots},
        {"a text of the limit", repeat("w", 200), Ads::MaxTextChars, repeat("w", 200)},
        {"a text over it", repeat("w ", 150), Ads::MaxTextChars, repeat("w ", 99) + "w" + dots},
        {"empty", "", Ads::MaxTextChars, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ads::CapText(c.in, c.limit), c.out);
    }

    // Where a catalogue is read (the packaged one and a server's answers alike).
    const std::string longTitle = repeat("T", 60000), longText = repeat("w", 5000);
    auto catalogue = Ads::AdCatalogue::Parse(
        "<adCatalogue><ad id='i' format='interstitial' title='" + longTitle + "' text='" + longText +
            "' image='i' link='https://a.example/' seconds='3'><in lang='espanol' title='" + longTitle +
            "' text='" + longText + "'/></ad></adCatalogue>",
        "t");
    // All is read instead of Next, so the cut is shown to be in the stored advert and not just in
    // what is served.
    const Ads::AdContent& ad = catalogue.All().at(0);
    EXPECT_EQ(ad.title, repeat("T", 79) + dots);
    EXPECT_EQ(ad.text, repeat("w", 199) + dots);
    EXPECT_EQ(ad.translations.at("espanol").title, ad.title);
    EXPECT_EQ(ad.translations.at("espanol").text, ad.text);
}

TEST(ScriptedAnswers, ScriptTextAndItsFaults) {
    std::string error;
    // Banner filling isn't mentioned in the script and must stay on, its default; status=3 must
    // map to UnavailableMissing.
    auto a = Ads::ScriptedAnswers::Parse("rewarded=nofill,show=early,reward=15,frames=2,status=3", error);
    ASSERT_TRUE(a) << error;
    EXPECT_FALSE(a->fillRewarded);
    EXPECT_TRUE(a->fillBanner);
    EXPECT_EQ(a->show, Ads::ScriptedShow::CloseEarly);
    EXPECT_EQ(a->reward, 15);
    EXPECT_EQ(a->frames, 2);
    EXPECT_EQ(a->status, Ads::DependencyStatus::UnavailableMissing);
    // In turn: an unknown value, a negative reward, a frame count of zero, an unknown key, a word
    // without an equals sign, and a fraction where a whole number is needed.
    for (const char* bad : {"show=maybe", "reward=-1", "frames=0", "colour=red", "banner", "status=2.5"})
        EXPECT_FALSE(Ads::ScriptedAnswers::Parse(bad, error)) << bad;
    EXPECT_TRUE(Ads::ScriptedAnswers::Parse("", error));
}

TEST(HttpProvider, ServerAddressesThatAreNotPlainAreRefused) {
    for (const char* good :
         {"http://127.0.0.1:8765/ads", "https://ads.example", "https://ads.example/v1/serve"})
        EXPECT_TRUE(Ads::IsWellFormedServerAddress(good)) << good;
    // The refused forms include a user name, a query, a fragment, a blank or line break in the
    // address, an empty port, and 99999, which is above the highest port number, 65535. A missing
    // host and schemes other than http and https are refused too.
    for (const char* bad :
         {"", "ftp://ads.example/", "http://", "http://user@ads.example/", "http://a.example/?x=1",
          "http://a.example/#f", "http://a b.example/", "http://a.example:99999/", "http://a.example:/",
          "file:///etc/passwd", "http://a.example\n/"})
        EXPECT_FALSE(Ads::IsWellFormedServerAddress(bad)) << bad;
}
