// Runs a program in a console window of grey on blue and checks that it keeps the window's colours: its
// highlighted lines (the banner, its move) bright on blue, the rest as the window had it, and grey on blue
// left behind when it quits and when Ctrl+C ends it. Usage: colours PROGRAM; exits 0 when all holds.
// colours PROGRAM names: a file name beyond ASCII typed at the console instead, saved under that name and
// shown as typed.
// Run at a terminal (wine then makes the terminal the console), as the test does through script(1).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr WORD WINDOW = BACKGROUND_BLUE | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;  // 0x17
constexpr WORD BRIGHT = WINDOW | FOREGROUND_INTENSITY;

HANDLE Open(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

CONSOLE_SCREEN_BUFFER_INFO Screen(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(out, &info);
  return info;
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), int(wide.size()))));
  return wide;
}

// Key presses in the console's input buffer, as a person types them (text in UTF-8).
void Type(const char* text) {
  HANDLE in = Open("CONIN$");
  for (wchar_t c : Wide(text)) {
    INPUT_RECORD keys[2] = {};
    for (int k = 0; k < 2; ++k) {
      KEY_EVENT_RECORD& key = keys[k].Event.KeyEvent;
      keys[k].EventType = KEY_EVENT;
      key.bKeyDown = k == 0;
      key.wRepeatCount = 1;
      key.uChar.UnicodeChar = c == L'\n' ? L'\r' : c;
      key.wVirtualKeyCode = c == L'\n' ? VK_RETURN : 0;
    }
    DWORD written;
    WriteConsoleInputW(in, keys, 2, &written);
  }
  CloseHandle(in);
}

struct Row {
  std::string text;
  WORD attribute;  // of its first character
};

// The rows written since row first, up to the cursor.
std::vector<Row> RowsSince(HANDLE out, SHORT first) {
  std::vector<Row> rows;
  SHORT width = Screen(out).dwSize.X;
  for (SHORT y = first; y <= Screen(out).dwCursorPosition.Y; ++y) {
    std::wstring wide(size_t(width), L' ');
    WORD attribute = 0;
    DWORD got;
    ReadConsoleOutputCharacterW(out, wide.data(), DWORD(width), COORD{0, y}, &got);
    ReadConsoleOutputAttribute(out, &attribute, 1, COORD{0, y}, &got);
    std::string text(wide.size() * 3, ' ');
    text.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), int(text.size()),
                                           nullptr, nullptr)));
    rows.push_back({text.substr(0, text.find_last_not_of(' ') + 1), attribute});
  }
  return rows;
}

BOOL WINAPI KeepRunning(DWORD) { return TRUE; }  // our own Ctrl+C is meant for the program only

int failures = 0;
std::string report;

void Expect(bool holds, const std::string& what, WORD seen) {
  char line[200];
  std::snprintf(line, sizeof line, "%s %s: %02x\n", holds ? "ok  " : "FAIL", what.c_str(), seen);
  report += line;
  if (!holds) ++failures;
}

// Starts the program in the window of grey on blue, types the lines, ends it and checks the colours,
// and that a row begins with shown.
void Session(const std::string& program, const char* lines, bool interrupt, const char* highlighted,
             const char* shown = nullptr) {
  HANDLE out = Open("CONOUT$");
  SetConsoleTextAttribute(out, WINDOW);
  SHORT first = Screen(out).dwCursorPosition.Y;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  std::string command = program;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    Expect(false, "start " + program, 0);
    return;
  }
  Type(lines);
  if (interrupt) {
    Sleep(2000);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  }
  bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 1);
  WORD after = Screen(out).wAttributes;
  std::string how = interrupt ? "after Ctrl+C" : "after quit";
  Expect(ended, "ended " + how, 0);
  Expect(after == WINDOW, "window colours " + how, after);
  bool banner = false, plain = false, marked = false, found = false;
  for (const Row& row : RowsSince(out, first)) {
    if (shown && row.text.find(shown) != std::string::npos) found = true;
    if (row.text.rfind("Tarvik ", 0) == 0) {
      banner = true;
      Expect(row.attribute == BRIGHT, "banner bright on blue", row.attribute);
    } else if (row.text.rfind("White(1):", 0) == 0 && !plain) {
      plain = true;
      Expect(row.attribute == WINDOW, "prompt in the window's colours", row.attribute);
    } else if (highlighted && row.text.rfind(highlighted, 0) == 0) {
      marked = true;
      Expect(row.attribute == BRIGHT, std::string("'") + highlighted + "' bright on blue", row.attribute);
    }
  }
  Expect(banner && plain && (marked || !highlighted), "rows found", 0);
  if (shown) Expect(found, std::string("'") + shown + "' shown", 0);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: colours PROGRAM [names]\n");
    return 2;
  }
  SetConsoleCtrlHandler(KeepRunning, TRUE);
  if (argc == 3) {
    const char* name =
        "\xC3\x96l\xC3\xA7"
        "er3.bin";
    DeleteFileW(Wide(name).c_str());
    Session(argv[1], (std::string("book save ") + name + "\nquit\n").c_str(), false, nullptr,
            (std::string("writing ") + name).c_str());
    Expect(GetFileAttributesW(Wide(name).c_str()) != INVALID_FILE_ATTRIBUTES, "the file saved under its name", 0);
    DeleteFileW(Wide(name).c_str());
  } else {
    Session(argv[1], "sd 1\ngo\nquit\n", false, "move ");
    Session(argv[1], "analyze\n", true, nullptr);
  }
  HANDLE out = Open("CONOUT$");
  SetConsoleTextAttribute(out, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  std::printf("\n%s", report.c_str());
  return failures == 0 ? 0 : 1;
}
