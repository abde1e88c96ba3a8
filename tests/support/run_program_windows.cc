/*
 * Builds one command line, starts the program on it with inherited handles as its standard
 * streams, and waits for its end. RunProgram quotes each argument and passes the line on to
 * RunProgramWithCommandLine, which puts the program's name in front, opens the output files and
 * reads them back once RunAndWait has returned.
 */
#include <windows.h>

#include <stdexcept>
#include <string_view>

#include "format/path_text.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

// One argument as the C runtime's parser reads it back: in quotes when it
// has spaces or quotes, with the backslashes before a quote doubled.
std::wstring Quoted(std::wstring_view argument) {
  // An empty argument needs quotes too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows whether to double them: `a\"b` has
    // one before its quote, so 2 * 1 + 1 = 3 are written, two for the backslash and one to escape
    // the quote.
    quoted.append(character == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += character;
  }
  // Those at the end stand before the closing quote, which a single one would escape.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

class InheritedHandle {
 public:
  InheritedHandle(const std::wstring& name, DWORD access, DWORD disposition) {
    // TRUE lets a child inherit the handle; CreateProcessW must be told to inherit handles as
    // well.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle_ = ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a file for the program's output");
  }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;
  ~InheritedHandle() { ::CloseHandle(handle_); }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// `command_line` comes by value because CreateProcessW may write into its buffer.
DWORD RunAndWait(const std::filesystem::path& program, std::wstring command_line, const std::filesystem::path& folder,
                 const InheritedHandle& out, const InheritedHandle& err) {
  const InheritedHandle nothing(L"NUL", GENERIC_READ, OPEN_EXISTING);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                       &startup, &process) == 0) {
    throw std::runtime_error("cannot start " + PathText(program));
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  // The result is kept so that the process handle is closed before a failure throws.
  const BOOL got = ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  if (got == 0) throw std::runtime_error("cannot learn how " + PathText(program) + " ended");
  return status;
}

}  // namespace

ProgramOutcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder) {
  std::wstring command_line;
  for (const std::string& argument : arguments) command_line += L" " + Quoted(PathFromText(argument).native());
  return RunProgramWithCommandLine(program, command_line, folder);
}

ProgramOutcome RunProgramWithCommandLine(const std::filesystem::path& program, const std::wstring& arguments,
                                         const std::filesystem::path& folder) {
  const std::filesystem::path absolute = std::filesystem::absolute(program);
  std::wstring command_line = Quoted(absolute.native()) + L" " + arguments;
  const std::filesystem::path out_path = folder / ".out";
  const std::filesystem::path err_path = folder / ".err";
  DWORD status = 0;
  {
    // This block closes both handles before the files are read back and removed.
    const InheritedHandle out(out_path.native(), GENERIC_WRITE, CREATE_ALWAYS);
    const InheritedHandle err(err_path.native(), GENERIC_WRITE, CREATE_ALWAYS);
    status = RunAndWait(absolute, std::move(command_line), folder, out, err);
  }
  // A crash code with its top bit set turns negative: 0xC0000005 becomes -1073741819.
  ProgramOutcome run{static_cast<int>(status), ReadFile(out_path), ReadFile(err_path)};
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return run;
}

}  // namespace lgz::testing
