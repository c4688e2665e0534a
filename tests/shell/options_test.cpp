#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "search/transtable.h"
#include "shell/options.h"
#include "shell/poll.h"
#include "shell/settings.h"
#include "shell_fixture.h"

namespace {

class OptionsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Defaults();
  }

  // What start-up puts in force without a settings file.
  void Defaults() {
    testing::internal::CaptureStdout();
    ApplySettings(session, LoadSettings("no/such/Tarvik.ini"));
    testing::internal::GetCapturedStdout();
  }

  // Start-up with this Tarvik.ini; what it says.
  std::string StartWith(const std::string& text) {
    std::string name = "options_test_" + std::to_string(getpid()) + ".ini";
    FILE* file = std::fopen(name.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    Settings settings = LoadSettings(name.c_str());
    std::remove(name.c_str());
    testing::internal::CaptureStdout();
    ApplySettings(session, settings);
    std::string said = testing::internal::GetCapturedStdout();
    // The messages name the file as it was opened; the tests read them as Tarvik.ini.
    for (size_t at; (at = said.find(name)) != std::string::npos;) said.replace(at, name.size(), "Tarvik.ini");
    return said;
  }
};

}  // namespace

// Every type's values: what is taken, what is refused, and the reason given.
TEST_F(OptionsTest, ValuesOfEachType) {
  const std::string nines(60, '9');
  struct Case {
    const char* option;
    const char* text;
    bool taken;
    int number;
    const char* why = "";
  } cases[] = {
      {"Hash", "1", true, 1},
      {"Hash", "1024", true, 1024},
      {"Hash", "+64", true, 64},
      {"Hash", "0", false, 0, "0 is not a whole number from 1 to 1024"},
      {"Hash", "1025", false, 0, "1025 is not a whole number from 1 to 1024"},
      {"Hash", "-5", false, 0, "-5 is not a whole number from 1 to 1024"},
      {"Hash", "nan", false, 0, "nan is not a whole number from 1 to 1024"},
      {"Hash", "1e308", false, 0, "1e308 is not a whole number from 1 to 1024"},
      {"Hash", "64.0", false, 0, "64.0 is not a whole number from 1 to 1024"},
      {"Hash", " 64", false, 0, " 64 is not a whole number from 1 to 1024"},
      {"Hash", "", false, 0, " is not a whole number from 1 to 1024"},
      {"Hash", "4294967360", false, 0, "4294967360 is not a whole number from 1 to 1024"},  // 64 + 2^32
      {"Hash", nines.c_str(), false, 0,
       "9999999999999999999999999999999999999999... is not a whole number from 1 to 1024"},
      {"Move Overhead", "0", true, 0},
      {"OwnBook", "true", true, 1},
      {"OwnBook", "FALSE", true, 0},
      {"OwnBook", "0", true, 0},
      {"OwnBook", "2", true, 1},  // Tarvik.ini has always taken any number but 0 as on
      {"OwnBook", "yes", false, 0, "yes is not true or false"},
      {"Clear Hash", "anything", true, 0},
  };
  for (const Case& c : cases) {
    const OptionRow* row = FindOption(c.option);
    ASSERT_NE(row, nullptr) << c.option;
    OptionValue value;
    std::string why;
    EXPECT_EQ(ParseOptionValue(*row, c.text, value, why), c.taken) << c.option << " " << c.text;
    if (c.taken) {
      EXPECT_EQ(value.number, c.number) << c.option << " " << c.text;
    }
    EXPECT_EQ(why, c.why) << c.option << " " << c.text;
  }
}

// The table's own promises: names found in any case and only whole; each row has what its type needs;
// every default lies in its range; a setting key belongs to one row.
TEST_F(OptionsTest, TableRows) {
  EXPECT_EQ(FindOption("multipv"), FindOption("MultiPV"));
  EXPECT_EQ(FindOption("MOVE OVERHEAD"), FindOption("Move Overhead"));
  EXPECT_EQ(FindOption("Move"), nullptr);
  EXPECT_EQ(FindOption("Hash "), nullptr);
  std::set<std::string> keys;
  for (const OptionRow& row : OptionTable()) {
    EXPECT_EQ(FindOption(row.name), &row) << row.name;
    EXPECT_NE(row.apply, nullptr) << row.name;
    if (row.type != OPTION_BUTTON) {
      ASSERT_NE(row.current, nullptr) << row.name;
      OptionValue now = row.current(session);
      EXPECT_EQ(now.number, row.defaultValue.number) << row.name << ": the default is in force";
      EXPECT_EQ(now.text, row.defaultValue.text) << row.name;
    }
    if (row.type == OPTION_SPIN) {
      EXPECT_TRUE(row.min <= row.defaultValue.number && row.defaultValue.number <= row.max) << row.name;
    }
    if (row.settingKey) {
      EXPECT_TRUE(keys.insert(row.settingKey).second) << row.settingKey;
    }
  }
}

// setoption during a search: a live row at once, the others once the search has ended, in order.
TEST_F(OptionsTest, RunningSearchTakesOnlyLiveRows) {
  session.protocol = MODE_UCI;
  const char* lines[] = {"setoption name multipv value 3",
                         "setoption name Hash value 2",
                         "setoption name Clear Hash",
                         "option MultiPV=2",
                         "memory 4",
                         "cores 2"};
  for (const char* line : lines) EXPECT_TRUE(OptionCommandDuringSearch(session, line)) << line;
  EXPECT_FALSE(OptionCommandDuringSearch(session, "options"));
  EXPECT_FALSE(OptionCommandDuringSearch(session, "stop"));
  EXPECT_EQ(session.control.options.multiPV, 3);
  EXPECT_EQ(session.control.table.count, 1398101);
  EXPECT_EQ(std::vector<std::string>(session.pending.begin(), session.pending.end()),
            std::vector<std::string>(lines + 1, lines + 6));
  EXPECT_EQ(Run({"setoption name Hash value 2"}), "");
  EXPECT_EQ(session.control.table.count, 87381);
}

// The book is used unless OwnBook is off or the front end analyses; Clear Hash empties the table.
TEST_F(OptionsTest, BookUseAndClearHash) {
  session.protocol = MODE_UCI;
  struct Case {
    std::initializer_list<const char*> lines;
    bool useBook;
  } cases[] = {
      {{}, true},
      {{"setoption name OwnBook value false"}, false},
      {{"setoption name OwnBook value false", "setoption name OwnBook value true"}, true},
      {{"setoption name UCI_AnalyseMode value true"}, false},
      {{"setoption name UCI_AnalyseMode value true", "setoption name UCI_AnalyseMode value false"}, true},
      {{"setoption name OwnBook value false", "setoption name UCI_AnalyseMode value false"}, false},
  };
  for (const Case& c : cases) {
    Defaults();
    EXPECT_EQ(Run(c.lines), "");
    EXPECT_EQ(session.control.options.useBook, c.useBook) << *c.lines.begin();
  }
  Store(session.control.table, 12345, 7, 3, 50, BOUND_EXACT, 0);
  MainThread(session.control).heuristics.histTried[2][10] = 9;
  HashEntry entry;
  ASSERT_TRUE(Probe(session.control.table, 12345, entry));
  EXPECT_EQ(Run({"setoption name clear hash"}), "");
  EXPECT_FALSE(Probe(session.control.table, 12345, entry));
  EXPECT_EQ(MainThread(session.control).heuristics.histTried[2][10], 0);
}

// xboard's option commands set the same rows, values after "=", buttons by name alone.
TEST_F(OptionsTest, XboardOptionCommands) {
  session.protocol = MODE_XBOARD;
  struct Case {
    const char* line;
    const char* output;
  } cases[] = {
      {"option Move Overhead=80", ""},
      {"option multipv=4", ""},
      {"option OwnBook=0", ""},
      {"option Clear Hash", ""},
      {"option MultiPV=0", "telluser MultiPV: 0 is not a whole number from 1 to 64; MultiPV stays 4\n"},
      {"option Nothing=1", "telluser No such option: Nothing\n"},
      {"option MultiPV", ""},  // no value: nothing changes
      {"memory 2", "# main hash:    87381 nodes = 1.999992 MB\n"},
      {"memory 0", "telluser Hash: 0 is not a whole number from 1 to 1024; Hash stays 2\n"},
      {"cores 4", ""},
      {"egtpath syzygy /tmp", "telluser Syzygy tablebases: no tables found in /tmp, searching without them\n"},
      {"egtpath gaviota /tmp", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Run({c.line}), c.output) << c.line;
  EXPECT_EQ(session.control.options.moveOverheadMs, 80);
  EXPECT_EQ(session.control.options.multiPV, 4);
  EXPECT_FALSE(session.control.options.useBook);
  EXPECT_EQ(session.control.table.count, 87381);
}

// Start-up: the first line of a key counts; an unknown key or a bad value is named in one line and
// the default stays; a file of junk is not repeated line by line.
TEST_F(OptionsTest, SettingsAtStartUp) {
  session.protocol = MODE_UCI;
  EXPECT_EQ(StartWith("HashMB 2\nHashMB 4\nMoveOverhead 70\nOwnBook false\nUCI_LimitStrength true\nWriteLog 0\n"), "");
  EXPECT_EQ(session.control.table.count, 87381);
  EXPECT_EQ(session.control.options.moveOverheadMs, 70);
  EXPECT_FALSE(session.control.options.useBook);
  EXPECT_TRUE(session.control.options.strengthLimited);

  EXPECT_EQ(StartWith("HashMB 99999999\nhashmb 4\nUCI_Elo -99999\nLimitKNPS 0\nMultiPV 3\nMoveOverhead\n"),
            "info string Tarvik.ini line 6: MoveOverhead has no value\n"
            "info string Tarvik.ini line 1: HashMB 99999999 is not a whole number from 1 to 1024; 32 is used\n"
            "info string Tarvik.ini line 2: unknown key hashmb\n"
            "info string Tarvik.ini line 3: UCI_Elo -99999 is not a whole number from 1200 to 2500; 2500 is used\n"
            "info string Tarvik.ini line 4: LimitKNPS 0 is not a whole number from 1 to 9999; 9999 is used\n"
            "info string Tarvik.ini line 5: unknown key MultiPV\n");
  EXPECT_EQ(session.control.table.count, 1398101);
  EXPECT_EQ(session.control.options.npsLimit, 2000000);
  EXPECT_FALSE(session.control.options.strengthLimited);
  EXPECT_EQ(session.control.options.moveOverheadMs, MOVE_OVERHEAD_MS);

  std::string junk;
  for (int i = 0; i < 30; i++) junk += "Junk" + std::to_string(i) + " 1\n";
  std::string said = StartWith(junk);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 11) << said;
  EXPECT_NE(said.find("info string Tarvik.ini: 20 more lines not understood\n"), std::string::npos) << said;
}
