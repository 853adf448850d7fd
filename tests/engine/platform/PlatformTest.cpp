// Platform tests: the shared random source, the folders and language from the environment,
// checked resource reads, whole files written safely and the log sink.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileWrite.h"
#include "platform/FromChars.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/ResourceFiles.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

// Sets (or with nullopt unsets) an environment variable for the scope of a test.
class ScopedEnv {
public:
    // The old value is copied before the change because setenv may invalidate the pointer that
    // getenv returned. Two guards on one variable nest correctly: the later one is destroyed first
    // and puts back what the earlier one had set.
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            // An empty string still sets the variable, which is a different case from unsetting
            // it; the 1 lets setenv replace an existing value.
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    // Kept as a pointer, so the name must outlive the guard; the tests pass string literals.
    const char* _name;
    // Empty when the variable did not exist before, in which case the destructor unsets it rather
    // than leaving an empty value behind.
    std::optional<std::string> _old;
};

// A fresh folder for one test, deleted with everything in it when the object goes out of scope,
// also when an ASSERT leaves the test early.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
        // literal.
        std::string pattern = (fs::temp_directory_path() / "bvplatXXXXXX").string();
        _path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overloads report failures here instead of throwing, since an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        // Gives the owner full access to the top folder again, in case a test took it away,
        // because entries can't be removed from a folder without write permission.
        fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// Creates the parent folders first and replaces an existing file. The stream is a temporary, so
// the file is flushed and closed by the end of the statement and can be read as soon as this
// returns.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

// --- Random -------------------------------------------------------------------------------

// The portable reader (what the browser build has for floating point) gives this toolchain's
// std::from_chars answer for each text: the value, where it stopped and the error.
TEST(PlatformFromChars, FloatingPointReadsAsTheStandardLibraryDoes) {
    // The rows cover whole numbers, exponents with missing digits ("1e" must stop after the 1),
    // signs and spaces that from_chars does not accept in front, infinities and NaN, trailing
    // text, and values at or beyond the range of a type.
    const char* texts[] = {"12",
                           "-3.5",
                           "0.1",
                           "1e10",
                           "2.5e-3",
                           "1E+2",
                           ".5",
                           "5.",
                           "1e",
                           "1e+",
                           "-",
                           "+1",
                           " 1",
                           "abc",
                           "",
                           "inf",
                           "-Infinity",
                           "nan",
                           "nan(1)",
                           "1e400",
                           "0x1p3",
                           "7%",
                           "1.5.2",
                           "3.4028235e38",
                           "1e-50",
                           "123456789012345678901234567890",
                           "0.30000000000000004"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        const char* end = text + std::strlen(text);
        double dWant = 7, dGot = 7;
        auto a = std::from_chars(text, end, dWant);
        auto b = Engine::FromChars(text, end, dGot);
        // Both pointers run into the same text, so comparing their offsets compares how many
        // characters were consumed.
        EXPECT_EQ(b.ptr - text, a.ptr - text);
        EXPECT_EQ(b.ec, a.ec);
        if (a.ec == std::errc()) {
            // NaN is unequal even to itself, so EXPECT_EQ would fail on two matching NaN results.
            if (std::isnan(dWant)) {
                EXPECT_TRUE(std::isnan(dGot));
            } else {
                EXPECT_EQ(dGot, dWant);
            }
        }
        // float needs its own round because its limits differ: 1e-50 fits in a double but is too
        // small for a float, and 3.4028235e38 lies at the top of the float range.
        float fWant = 7, fGot = 7;
        auto c = std::from_chars(text, end, fWant);
        auto d = Engine::FromChars(text, end, fGot);
        EXPECT_EQ(d.ptr - text, c.ptr - text);
        EXPECT_EQ(d.ec, c.ec);
        if (c.ec == std::errc() && !std::isnan(fWant)) {
            EXPECT_EQ(fGot, fWant);
        }
    }
    int n = 0;
    auto r = Engine::FromChars("42x", "42x" + 3, n);  // integers go straight to std::from_chars
    EXPECT_EQ(n, 42);
    EXPECT_EQ(*r.ptr, 'x');
}

TEST(PlatformRandom, SameSeedGivesSameSequenceAndReseedingRestarts) {
    Random a(42), b(42), c(43);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(a.Range(0, 1000));
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(first[static_cast<size_t>(i)], b.Range(0, 1000));
        // One differing draw is enough, since two seeds may well give the same number out of 1000
        // at some positions.
        differs |= first[static_cast<size_t>(i)] != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
    // `a` has already made 50 draws, so getting first[0] again shows that Seed returns to the
    // start of the sequence.
    a.Seed(42);
    EXPECT_EQ(a.Range(0, 1000), first[0]);
}

TEST(PlatformRandom, IntegerRangeExcludesMaxAndReturnsMinForEmptyRanges) {
    struct Case {
        int min, max;
    };
    Random r(7);
    // {0, 1} leaves 0 as the sole legal result. The last range is 4294967295 wide, more than an
    // int can hold, so a width computed as `max - min` in int would overflow. Its minimum is
    // written as a subtraction because 2147483648 is not an int literal.
    for (Case c : {Case{0, 1}, Case{0, 12}, Case{-5, 5}, Case{2, 5}, Case{-2147483647 - 1, 2147483647}}) {
        for (int i = 0; i < 2000; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
        }
    }
    // An empty or inverted range gives min and uses no draw.
    Random x(9), y(9);
    EXPECT_EQ(x.Range(5, 5), 5);
    EXPECT_EQ(x.Range(8, 3), 8);
    // `x` has made two more calls than `y`; equal results here mean that those two calls left the
    // generator where it was.
    EXPECT_EQ(x.Range(0, 100), y.Range(0, 100));
}

TEST(PlatformRandom, IntegerDrawsAreUniform) {
    Random r(2024);
    std::array<int, 6> counts{};
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[static_cast<size_t>(r.Range(0, 6))];
    double chi2 = 0;
    // Each face is expected 10000 times, and its squared deviation is divided by that: a count of
    // 10100 adds 100 * 100 / 10000 = 1. The seed is fixed, so the outcome repeats from run to run.
    for (int c : counts) chi2 += (c - n / 6.0) * (c - n / 6.0) / (n / 6.0);
    EXPECT_LT(chi2, 20.5);  // 5 degrees of freedom, p ~ 0.001
}

TEST(PlatformRandom, FloatDrawsStayWithinBothEnds) {
    Random r(3);
    // Started at the opposite ends so that the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float f = r.Range(-2.5f, 7.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 7.0f);
    }
    // Staying within bounds is not enough; the draws must also reach close to both ends. Of 100000
    // uniform draws about 100 fall below 0.001, and as many above 0.999.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

// --- Paths --------------------------------------------------------------------------------

TEST(PlatformPaths, LocaleValuesMapToTheThreeLanguages) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The rows vary what follows the language code: region, encoding, modifier, a hyphen, or upper
    // case. "est_EE" begins with "es" yet must give english, so a bare prefix comparison won't do,
    // and in "de:es" the second entry must not be picked up.
    for (Case c : {Case{"es_ES.UTF-8", "espanol"}, Case{"es", "espanol"}, Case{"es-MX", "espanol"},
                   Case{"pt_BR.UTF-8", "portugues"}, Case{"pt_PT@euro", "portugues"}, Case{"PT", "portugues"},
                   Case{"fr_FR.UTF-8", "english"}, Case{"en_GB", "english"}, Case{"C", "english"},
                   Case{"POSIX", "english"}, Case{"", "english"}, Case{"de:es", "english"},
                   Case{"est_EE", "english"}}) {
        EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
    }
}

// The order of precedence is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. With LC_MESSAGES "pt_BR" and
// LANG "es_ES" the answer is portugues. For ":es" the search moves on to the next variables, here
// LANG, and not to the second entry of the list.
TEST(PlatformPaths, DeviceLanguageTakesTheFirstNonEmptyVariable) {
    struct Case {
        std::optional<std::string> language, lcAll, lcMessages, lang;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"pt_BR:es", "es_ES.UTF-8", std::nullopt, "fr_FR", "portugues"},  // LANGUAGE list: first entry
        {"", "es_ES.UTF-8", "pt_BR", "fr_FR", "espanol"},                 // empty counts as unset
        {std::nullopt, std::nullopt, "pt_BR", "es_ES", "portugues"},
        {std::nullopt, std::nullopt, std::nullopt, "es_AR.UTF-8", "espanol"},
        {std::nullopt, std::nullopt, std::nullopt, "fr_FR.UTF-8", "english"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "english"},
        {":es", std::nullopt, std::nullopt, "pt_PT", "portugues"},  // empty first LANGUAGE entry
    };
    for (const Case& c : cases) {
        // All four variables are set or unset in each round, so the settings of the machine
        // running the tests can't influence the result. The guards restore them at the end of the
        // round.
        ScopedEnv a("LANGUAGE", c.language), b("LC_ALL", c.lcAll), d("LC_MESSAGES", c.lcMessages),
            e("LANG", c.lang);
        EXPECT_EQ(DeviceLanguage(), c.expected) << c.language.value_or("-") << " / " << c.lang.value_or("-");
    }
}

TEST(PlatformPaths, DataFolderFollowsTheVariablesAndIsCreated) {
    TempDir tmp;
    {
        // BRICKVOLLEY_DATA_DIR wins over XDG_DATA_HOME and is used exactly as given, without a
        // subfolder of the game's own. Two missing levels, own and dir, have to be created.
        ScopedEnv a("BRICKVOLLEY_DATA_DIR", (tmp.Path() / "own/dir").string()),
            b("XDG_DATA_HOME", "/nonexistent");
        EXPECT_EQ(PersistentDataPath(), tmp.Path() / "own/dir");
        EXPECT_TRUE(fs::is_directory(tmp.Path() / "own/dir"));
    }
    {
        // An empty variable counts as unset, so the choice falls to XDG_DATA_HOME, and here the
        // game's folder name is appended.
        ScopedEnv a("BRICKVOLLEY_DATA_DIR", ""), b("XDG_DATA_HOME", (tmp.Path() / "xdg").string());
        EXPECT_EQ(PersistentDataPath(), tmp.Path() / "xdg/brickvolley");
        EXPECT_TRUE(fs::is_directory(tmp.Path() / "xdg/brickvolley"));
    }
    {
        // With neither variable set, the folder is placed under HOME at .local/share.
        ScopedEnv a("BRICKVOLLEY_DATA_DIR", std::nullopt), b("XDG_DATA_HOME", std::nullopt),
            c("HOME", (tmp.Path() / "home").string());
        EXPECT_EQ(PersistentDataPath(), tmp.Path() / "home/.local/share/brickvolley");
    }
}

TEST(PlatformPaths, UncreatableDataFolderIsAClearError) {
    TempDir tmp;
    // A plain file in the parent's place makes creating the folder fail for root too, which a
    // folder without write permission would not.
    WriteFile(tmp.Path() / "plainfile", "x");
    ScopedEnv a("BRICKVOLLEY_DATA_DIR", (tmp.Path() / "plainfile/sub").string());
    try {
        PersistentDataPath();
        FAIL() << "expected DataFolderError";
    } catch (const DataFolderError& e) {
        // The message has to name the folder that could not be made, so that a user can tell which
        // setting to correct.
        EXPECT_NE(std::string(e.what()).find("plainfile/sub"), std::string::npos) << e.what();
    }
}

TEST(PlatformPaths, ResourceRootPrefersOverrideThenVariableThenExecutableFolder) {
    // The three sources are peeled off one at a time: the override hides the variable, and the
    // variable hides the folder beside the executable.
    ScopedEnv a("BRICKVOLLEY_RESOURCES", "/from/env");
    SetResourceRoot("/from/test");
    EXPECT_EQ(ResourceRoot(), fs::path("/from/test"));
    // An empty path removes the override; leaving it in place would redirect later tests in the
    // same process.
    SetResourceRoot({});
    EXPECT_EQ(ResourceRoot(), fs::path("/from/env"));
    ScopedEnv b("BRICKVOLLEY_RESOURCES", std::nullopt);
    EXPECT_EQ(ResourceRoot(), ExecutableDirectory() / "resources");
}

TEST(PlatformPaths, ResourceRootBesideFindsTheBuildTreeFirstThenTheInstalledShareFolder) {
    TempDir tmp;
    const fs::path bin = tmp.Path() / "prefix" / "bin";
    const fs::path beside = bin / "resources";
    // An installed program sits in prefix/bin, so its resources are found one level up and then
    // down through share.
    const fs::path installed = tmp.Path() / "prefix" / "share" / "brickvolley" / "resources";
    struct Case {
        const char* name;
        bool makeBeside, makeInstalled;
        fs::path expected;
    };
    const Case cases[] = {
        {"build tree only", true, false, beside},
        {"installed only", false, true, installed},
        {"both: the folder beside the program wins", true, true, beside},
        {"neither: named where a build puts it", false, false, beside},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty prefix; otherwise folders made for an earlier row would
        // still be found.
        fs::remove_all(tmp.Path() / "prefix");
        fs::create_directories(bin);
        if (c.makeBeside) fs::create_directories(beside);
        if (c.makeInstalled) fs::create_directories(installed);
        EXPECT_EQ(ResourceRootBeside(bin), c.expected) << c.name;
    }
    // A plain file named like the installed folder is not a resource folder.
    fs::remove_all(tmp.Path() / "prefix");
    fs::create_directories(bin);
    // WriteFile makes the parent folders too, so only the last component is of the wrong kind. The
    // answer is then the same as when neither folder exists.
    WriteFile(installed, "not a folder");
    EXPECT_EQ(ResourceRootBeside(bin), beside);
}

// --- Resource files -----------------------------------------------------------------------

class PlatformResourceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The explicit length is needed because the first byte is zero, at which a plain C string
        // would end.
        WriteFile(_tmp.Path() / "Data/c1b", std::string("\x00\x01\xff", 3));
        WriteFile(_tmp.Path() / "Data/empty", "");
        // b.wav and B.wav differ only in case, so this setup needs a file system that keeps the
        // two apart.
        WriteFile(_tmp.Path() / "audio/Fx/b.wav", "b");
        WriteFile(_tmp.Path() / "audio/Fx/B.wav", "B");
        WriteFile(_tmp.Path() / "audio/Fx/a.wav", "a");
        // A folder inside the listed one; the expected listing holds files alone.
        fs::create_directories(_tmp.Path() / "audio/Fx/sub");
        // Lies directly in the resource root, so "Data/../secret" names a file that exists there.
        // Its refusal shows that '..' is rejected in itself, not only when the path ends up
        // outside.
        WriteFile(_tmp.Path() / "secret", "outside");
        // Appending an empty component gives the root a trailing slash, a form that path handling
        // must cope with as well.
        SetResourceRoot(_tmp.Path() / "");
    }
    // The override is shared by the whole process. It is cleared while the folder still exists,
    // since `_tmp` is destroyed only after TearDown.
    void TearDown() override { SetResourceRoot({}); }
    TempDir _tmp;
};

TEST_F(PlatformResourceFiles, ReadsWholeFilesAndListsFoldersSorted) {
    EXPECT_EQ(ReadResourceBytes("Data/c1b"), (std::vector<std::uint8_t>{0x00, 0x01, 0xff}));
    EXPECT_TRUE(ReadResourceBytes("Data/empty").empty());
    EXPECT_TRUE(ResourceExists("Data/c1b"));
    EXPECT_FALSE(ResourceExists("Data/mt"));
    EXPECT_FALSE(ResourceExists("Data"));  // a folder is not a resource file
    // Names are ordered by byte value, which puts the capital B before the small a.
    EXPECT_EQ(ListResourceFolder("audio/Fx"), (std::vector<std::string>{"B.wav", "a.wav", "b.wav"}));
}

TEST_F(PlatformResourceFiles, RefusesPathsOutsideTheFolderAndNamesMissingOnes) {
    struct Case {
        const char* path;
        const char* mention;
    };
    for (Case c : {Case{"Data/mt", "Data/mt"}, Case{"../secret", "'..'"}, Case{"Data/../secret", "'..'"},
                   Case{"/etc/passwd", "absolute"}, Case{"", "empty"}}) {
        try {
            ReadResourceBytes(c.path);
            ADD_FAILURE() << c.path << " was read";
        } catch (const ResourceError& e) {
            // Each refusal must state its own reason: the missing path, the '..', an absolute path
            // or an empty one.
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
        // The same bad paths must give a plain false here; an exception would escape the loop and
        // fail the test.
        EXPECT_FALSE(ResourceExists(c.path));
    }
    EXPECT_THROW(ListResourceFolder("nothing"), ResourceError);
    EXPECT_THROW(ListResourceFolder("../"), ResourceError);
}

// --- Whole files written safely -------------------------------------------------------------

std::string ReadWhole(const fs::path& file) {
    // A file that can't be opened also reads as "", so an empty result alone does not prove that
    // the file is there.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Nothing but the destination (and what the test made) beside it: no temporary left.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // The order in which a directory_iterator visits entries is unspecified, so the names are
    // sorted to make lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PlatformFileWrite, ReplacesRegularFilesWholeWithTheUsualPermissions) {
    TempDir tmp;
    const fs::path out = tmp.Path() / "out.bin";
    WriteFileAtomically(out, Bytes("first"));
    EXPECT_EQ(ReadWhole(out), "first");
    WriteFileAtomically(out, Bytes("second, longer"));
    EXPECT_EQ(ReadWhole(out), "second, longer");
    // Empty content must replace the old bytes rather than be taken as nothing to do. The Names
    // check at the end shows that the file still exists.
    WriteFileAtomically(out, {});
    EXPECT_EQ(ReadWhole(out), "");
    // umask can be read only by setting it, so a value is put in and the old one is restored at
    // once. With a mask of 022 the expected permissions are 0666 & ~022 = 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(fs::status(out).permissions(), fs::perms(0666 & ~mask)) << "not mkstemp's 0600";
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"out.bin"});
}

TEST(PlatformFileWrite, RefusesWhatIsNotARegularFileAndLeavesItAsItWas) {
    TempDir tmp;
    WriteFile(tmp.Path() / "victim", "keep me");
    ASSERT_EQ(::mkfifo((tmp.Path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(tmp.Path() / "folder");
    fs::create_symlink(tmp.Path() / "victim", tmp.Path() / "link");
    // A link to a missing target: a writer that followed it would create "nowhere", which is
    // checked for after the loop.
    fs::create_symlink(tmp.Path() / "nowhere", tmp.Path() / "dangling");
    // Only root may create a device node, so that row is added just when the test runs as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod((tmp.Path() / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    }
    struct Case {
        fs::path destination;
        const char* mention;
    };
    std::vector<Case> cases = {
        {tmp.Path() / "fifo", "not a regular file"},
        {tmp.Path() / "folder", "is a folder"},
        {tmp.Path() / "link", "not a regular file"},
        {tmp.Path() / "dangling", "not a regular file"},
        {"/dev/full", "not a regular file"},
        {tmp.Path() / "none" / "out", "does not exist"},
        {tmp.Path() / "victim" / "out", "is not a folder"},
    };
    if (root) cases.push_back({tmp.Path() / "null", "not a regular file"});
    // Taken after all the setup, so any difference at the end is something that
    // WriteFileAtomically left behind or removed.
    const auto before = Names(tmp.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.string());
        // symlink_status looks at the link itself and not at its target, so a link replaced by a
        // regular file would be noticed.
        const auto type = fs::symlink_status(c.destination).type();
        try {
            WriteFileAtomically(c.destination, Bytes("x"));
            ADD_FAILURE() << "written";
        } catch (const FileWriteError& e) {
            const std::string message = e.what();
            // rfind with position 0 can match only at the start, so this demands that the message
            // begin with the destination's path.
            EXPECT_EQ(message.rfind(c.destination.string() + ": cannot write: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.mention), std::string::npos) << message;
        }
        EXPECT_EQ(fs::symlink_status(c.destination).type(), type);
    }
    EXPECT_EQ(ReadWhole(tmp.Path() / "victim"), "keep me");
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.Path() / "nowhere")));
    EXPECT_EQ(Names(tmp.Path()), before);
    if (!root) std::printf("skipped the character device row: making one needs root\n");
}

TEST(PlatformFileWrite, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir tmp;
    const fs::path out = tmp.Path() / "out.bin";
    WriteFile(out, "old");
    // Files may grow to 4 KiB only: writing more fails with EFBIG, as a full disk fails with ENOSPC.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the code under test can handle.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept outside the try so that it can be checked after the limit and the signal handler are
    // back to normal; both apply to the whole process.
    std::string message;
    try {
        // 100000 bytes are far more than the 4096 allowed, so the failure comes after part of the
        // data may already have been written.
        WriteFileAtomically(out, std::vector<std::uint8_t>(100000, 7));
    } catch (const FileWriteError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(message.find(out.string() + ": cannot write: File too large"), std::string::npos) << message;
    // The destination must still hold its former content, which rules out truncating it before the
    // new data is complete.
    EXPECT_EQ(ReadWhole(out), "old");
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"out.bin"});
}

TEST(PlatformFileWrite, WritersAtOnceEachLeaveAWholeFile) {
    TempDir tmp;
    const fs::path out = tmp.Path() / "out.bin";
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            // Each thread writes its own letter 20000 times over, 50 rounds long, all to the same
            // destination, so overlapping writes would show up as mixed letters or a wrong size.
            for (int i = 0; i < 50; ++i)
                WriteFileAtomically(out, std::vector<std::uint8_t>(20000, std::uint8_t('a' + t)));
        });
    // All writers must be finished before the file is read and the folder is listed, or a
    // temporary still in use could appear in the list.
    for (auto& w : writers) w.join();
    const std::string last = ReadWhole(out);
    ASSERT_EQ(last.size(), 20000u);
    // Which thread wins is left open; the bytes must merely all equal the first one. The size
    // assertion above makes last[0] valid.
    EXPECT_EQ(last.find_first_not_of(last[0]), std::string::npos) << "bytes of two writers mixed";
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"out.bin"});
}

// --- Log ----------------------------------------------------------------------------------

TEST(PlatformLog, SinkReceivesEveryLevelUntilRemoved) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    // The text arrives as a view and is copied, because `lines` is read after the calls have
    // returned. The sink refers to the local `lines`, so it must be removed before the test ends.
    SetLogSink([&](LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
    Log("one");
    LogWarning("two");
    LogError("three");
    SetLogSink(nullptr);
    // Logged without the sink; the count of three below shows that this line did not reach it.
    Log("to stderr");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::make_pair(LogLevel::Info, std::string("one")));
    EXPECT_EQ(lines[1], std::make_pair(LogLevel::Warning, std::string("two")));
    EXPECT_EQ(lines[2], std::make_pair(LogLevel::Error, std::string("three")));
    EXPECT_EQ(LogLevelName(LogLevel::Warning), "warning");
}
