// The engine's options, one row each: "uci", "setoption", xboard's option features and commands,
// Tarvik.ini at start-up and the poll of a running search all work from this table.
#pragma once
#include <string>
#include <vector>

struct Session;

enum OptionType { OPTION_SPIN, OPTION_CHECK, OPTION_STRING, OPTION_BUTTON, OPTION_COMBO };

// The number of a spin or a check (0 or 1), the text of a string or a combo; a button has none.
struct OptionValue {
  int number = 0;
  std::string text;
};

struct OptionRow {
  const char* name;                  // as announced; a front end may write it in any case
  const char* settingKey = nullptr;  // the Tarvik.ini key, written as here; nullptr for none
  OptionType type = OPTION_SPIN;
  OptionValue defaultValue = {};          // in force from start-up unless Tarvik.ini sets another
  int min = 0, max = 0;                   // a spin's range
  std::vector<std::string> choices = {};  // a combo's values
  bool live = false;                      // a running search takes it at once; otherwise it waits for the end
  bool uciOnly = false;                   // not among xboard's option features
  // Puts a value of the row's type and range in force in the session; false when it cannot be had,
  // and then the old value stays (the reason already said).
  bool (*apply)(Session& s, const OptionValue& value) = nullptr;
  OptionValue (*current)(const Session& s) = nullptr;  // what is in force: announced as the default
};

const std::vector<OptionRow>& OptionTable();
// The row of a name in any case; nullptr when there is none.
const OptionRow* FindOption(const std::string& name);

// Reads text as a value of the row: a whole number within the range (spin), true, false, 1 or 0
// (check), one of the choices in any case (combo), any text (string); a button takes anything.
// False when it is none of these, with the reason in why.
bool ParseOptionValue(const OptionRow& row, const std::string& text, OptionValue& value, std::string& why);

// The value given as text, parsed and applied; a refusal is said in one line (with the old value,
// which stays).
bool SetOption(Session& s, const OptionRow& row, const std::string& text);

// A value as the protocols show it.
std::string ValueText(const OptionRow& row, const OptionValue& value);
