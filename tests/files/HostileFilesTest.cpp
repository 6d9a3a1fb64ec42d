// Settings files no game would write, read and saved through the real file
// system: nothing crashes, unreadable keys read as the defaults, and a save
// keeps every byte but the two values it sets.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "PlatformFileSystem.h"
#include "TempFolder.h"
#include "settings/IniFile.h"

namespace {

using namespace std::string_literals;

struct HostileFile {
    const char* name;
    std::string (*make)();
    std::int32_t width;  // what reading gives
    std::int32_t height;
    std::string (*afterSave)(const std::string& before);  // with 1600 x 1024 stored
    friend void PrintTo(const HostileFile& c, std::ostream* os) { *os << c.name; }
};

const std::string VideoLines = "[Video]\r\nScreenWidth=1600\r\nScreenHeight=1024\r\n";

std::string junk(std::size_t size, char fill) { return std::string(size, fill) + "\r\n"; }

std::string randomBytes()
{
    std::mt19937 generator(20261215);
    std::string bytes(1 << 20, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFFU);
    }
    return bytes;
}

std::string replaceFirst(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

// A file without a Video section gets one at its end.
std::string appended(const std::string& before)
{
    if (before.empty() || before.back() == '\n' || before.back() == '\r') {
        return before + VideoLines;
    }
    const std::size_t brk = before.find_first_of("\r\n");
    const std::string lineBreak = brk == std::string::npos                                ? "\r\n"
                                  : before.compare(brk, 2, "\r\n") == 0                  ? "\r\n"
                                                                                          : before.substr(brk, 1);
    return before + lineBreak + "[Video]" + lineBreak + "ScreenWidth=1600" + lineBreak + "ScreenHeight=1024";
}

std::string valuesReplaced(const std::string& before)
{
    return replaceFirst(replaceFirst(before, "ScreenWidth=640", "ScreenWidth=1600"), "ScreenHeight=400",
                        "ScreenHeight=1024");
}

class HostileFiles : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileFiles, ReadWithoutHarmAndSavedKeepingEveryOtherByte)
{
    TempFolder folder;
    const std::string before = GetParam().make();
    folder.write("SUN.INI", before);
    PlatformFileSystem files;
    TIniFile ini(folder.file("SUN.INI"), files);
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), GetParam().width);
    EXPECT_EQ(ini.readInteger("Video", "ScreenHeight", 400), GetParam().height);

    const std::array<IntegerEntry, 2> chosen{{{"ScreenWidth", 1600}, {"ScreenHeight", 1024}}};
    ini.writeIntegers("Video", chosen);
    const std::string after = folder.read("SUN.INI");
    EXPECT_TRUE(after == GetParam().afterSave(before)) << "the saved file differs from what was expected";
    EXPECT_EQ(ini.readInteger("Video", "ScreenWidth", 640), 1600);
    EXPECT_EQ(ini.readInteger("Video", "ScreenHeight", 400), 1024);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, testing::Values(
    HostileFile{"hundred_megabytes",
                [] { return junk(50 << 20, 'a') + "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n" + junk(50 << 20, 'b'); },
                800, 600,
                [](const std::string& before) { return replaceFirst(replaceFirst(before, "=800", "=1600"), "=600", "=1024"); }},
    HostileFile{"ten_megabyte_single_line", [] { return std::string(10 << 20, 'x'); }, 640, 400, appended},
    HostileFile{"nul_bytes", [] { return std::string(1 << 20, '\0'); }, 640, 400, appended},
    HostileFile{"random_bytes", randomBytes, 640, 400, appended},
    HostileFile{"byte_order_mark_before_header",
                [] { return "\xEF\xBB\xBF[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"s; }, 640, 400, appended},
    HostileFile{"video_three_times",
                [] { return "[Video]\r\nScreenWidth=640\r\n[Video]\r\nScreenHeight=768\r\n[Video]\r\nScreenHeight=400\r\n"s; },
                640, 400,
                [](const std::string& before) {
                    return replaceFirst(before, "ScreenWidth=640\r\n", "ScreenWidth=1600\r\nScreenHeight=1024\r\n");
                }},
    HostileFile{"keys_without_equals", [] { return "[Video]\r\nScreenWidth\r\nScreenHeight 400\r\n"s; }, 640, 400,
                [](const std::string& before) { return replaceFirst(before, "[Video]\r\n", VideoLines); }},
    HostileFile{"value_of_2000_characters",
                [] { return "[Video]\r\nScreenWidth=" + std::string(2000, '7') + "\r\nScreenHeight=400\r\n"; }, 640, 400,
                [](const std::string& before) {
                    return valuesReplaced(replaceFirst(before, std::string(2000, '7'), "640"));
                }},
    HostileFile{"empty", [] { return std::string(); }, 640, 400, appended}),
    [](const testing::TestParamInfo<HostileFile>& file) { return std::string(file.param.name); });

}  // namespace
