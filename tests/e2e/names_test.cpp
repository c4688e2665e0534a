#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "session.h"

namespace {

namespace fs = std::filesystem;

// A folder name beyond ASCII, as users' own folders are (C:\Users\Jürgen), in UTF-8 and in the Windows
// code page (cp1252) that a Windows editor's "ANSI" and a Windows program's pipe use.
const std::string FOLDER =
    "tb\xC3\x96l\xC3\xA7"
    "er";
const std::string FOLDER_ANSI =
    "tb\xD6l\xE7"
    "er";
const char* FOUND = "info string Syzygy tablebases: 1 tables found (1 with DTZ), up to 3 pieces\n";

void MakeTables(EngineProcess& engine) {
  fs::path folder = fs::path(engine.Dir()) / fs::u8path(FOLDER);
  fs::create_directories(folder);
  for (const char* name : {"KPvK.rtbw", "KPvK.rtbz"}) fs::copy_file(fs::path("../syzygy") / name, folder / name);
}

std::string Utf16(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += char(unit & 0xFF);
    bytes += char(unit >> 8);
  }
  return bytes;
}

}  // namespace

// Tarvik.ini names the folder in each encoding it may be saved in; the ANSI one only where there is one.
TEST(Names, TablebaseFolderFromTarvikIni) {
  struct Case {
    const char* what;
    std::string bytes;
    bool windowsOnly;
  } cases[] = {
      {"UTF-8", "SyzygyPath " + FOLDER + "\r\n", false},
      {"UTF-8 with its mark", "\xEF\xBB\xBFSyzygyPath " + FOLDER + "\n", false},
      {"UTF-16", Utf16(u"SyzygyPath tb\u00D6l\u00E7er\r\n"), false},
      {"ANSI", "SyzygyPath " + FOLDER_ANSI + "\r\n", true},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    if (c.windowsOnly && !engine.WindowsText()) continue;
    MakeTables(engine);
    engine.WriteFile("Tarvik.ini", c.bytes);
    ASSERT_TRUE(engine.Start());
    std::string output = Exchange(engine, {});  // what start-up says
    EXPECT_NE(output.find(FOUND), std::string::npos) << c.what << "\n" << output;
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0);
  }
}

// Through the pipe: setoption in UTF-8 (and, from a Windows program, in the code page), and the book
// saved to and imported from a folder beyond ASCII, under the name that was given.
TEST(Names, SetoptionAndBookFiles) {
  EngineProcess engine;
  MakeTables(engine);
  fs::path dir = fs::path(engine.Dir()) / fs::u8path(
                                              "\xC3\x96l\xC3\xA7"
                                              "er");
  fs::create_directories(dir);
  std::ofstream(dir / fs::u8path("partie-\xC3\xA0-deux.pgn")) << "[Event \"x\"]\n\n1. e4 e5 2. Nf3 *\n";
  ASSERT_TRUE(StartPiped(engine));
  Exchange(engine, {"uci"});
  EXPECT_EQ(Exchange(engine, {"setoption name SyzygyPath value " + FOLDER}), FOUND);
  if (engine.WindowsText()) {
    EXPECT_EQ(Exchange(engine, {"setoption name SyzygyPath value " + FOLDER_ANSI}), FOUND);
  }
  std::string output = Exchange(engine, {"book clean",
                                         "book import \xC3\x96l\xC3\xA7"
                                         "er/partie-\xC3\xA0-deux.pgn",
                                         "book save \xC3\x96l\xC3\xA7"
                                         "er/mein Buch.bin"});
  EXPECT_NE(output.find("Games: 1, nodes: 4"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(dir / fs::u8path("mein Buch.bin"))) << output;
  EXPECT_EQ(fs::file_size(dir / fs::u8path("mein Buch.bin")), 4u * 12) << output;
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}
