// Stand-in for the desktop mail and calendar client, for tests and the demo;
// never shipped. See README.md beside this folder for the script and dump.
//
//   outlook.exe install-addin <ProgID> [--friendly-name=<text>] [--description=<text>]
//                             [--load-behavior=<n>] [--machine]
//       Writes the add-in key as an installer does (LoadBehavior 3 unless
//       given), under HKEY_CURRENT_USER, or HKEY_LOCAL_MACHINE with --machine.
//   outlook.exe uninstall-addin <ProgID> [--machine]
//   outlook.exe run <script file> [--dump=<file>] [--startup-limit=<ms>]
//       Runs the script, shuts the add-ins down when they were started and
//       writes the final state to the dump file. An add-in slower to start
//       than the limit (1000 ms, as the real host's, unless given) is
//       reported as disabled.
//
// Exit codes: 0 done, 1 a script command could not run (the script went on),
// 2 wrong command line, unreadable or malformed script, or registry failure.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "addin_key.h"
#include "addin_loader.h"
#include "bridge/client_text.h"
#include "host.h"
#include "script.h"
#include "state_dump.h"

namespace {

constexpr int kExitCommandFailed = 1;
constexpr int kExitUsage = 2;

int Usage() {
  std::fprintf(stderr,
               "usage: outlook install-addin <ProgID> [--friendly-name=<text>] [--description=<text>] "
               "[--load-behavior=<n>] [--machine]\n"
               "       outlook uninstall-addin <ProgID> [--machine]\n"
               "       outlook run <script file> [--dump=<file>] [--startup-limit=<ms>]\n");
  return kExitUsage;
}

// The value of "--name=value" in `args`, or false.
bool Option(const std::vector<std::string>& args, const std::string& name, std::string* value) {
  const std::string prefix = "--" + name + "=";
  for (const std::string& arg : args) {
    if (arg.compare(0, prefix.size(), prefix) == 0) {
      *value = arg.substr(prefix.size());
      return true;
    }
  }
  return false;
}

bool Flag(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& arg : args) {
    if (arg == "--" + name) return true;
  }
  return false;
}

int InstallAddin(const std::vector<std::string>& args) {
  AddinKey key;
  key.progId = args[0];
  key.loadBehavior = 3;
  Option(args, "friendly-name", &key.friendlyName);
  Option(args, "description", &key.description);
  std::string behavior;
  if (Option(args, "load-behavior", &behavior)) {
    unsigned long value = 0;
    if (!ParseScriptNumber(behavior, 0xFFFF, &value)) return Usage();
    key.loadBehavior = value;
  }
  std::string error;
  if (!WriteAddinKey(key, Flag(args, "machine"), &error)) {
    std::fprintf(stderr, "outlook: %s\n", error.c_str());
    return kExitUsage;
  }
  return 0;
}

int UninstallAddin(const std::vector<std::string>& args) {
  std::string error;
  if (!DeleteAddinKey(args[0], Flag(args, "machine"), &error)) {
    std::fprintf(stderr, "outlook: %s\n", error.c_str());
    return kExitUsage;
  }
  return 0;
}

int RunScript(const std::vector<std::string>& args) {
  double startupLimitMs = kStartupLimitMs;
  if (std::string limit; Option(args, "startup-limit", &limit)) {
    char* end = nullptr;
    const long ms = std::strtol(limit.c_str(), &end, 10);
    if (limit.empty() || *end != '\0' || ms < 0) {
      std::fprintf(stderr, "outlook: --startup-limit takes a number of milliseconds: %s\n", limit.c_str());
      return kExitUsage;
    }
    startupLimitMs = static_cast<double>(ms);
  }
  std::ifstream file(Utf8ToWide(args[0].c_str()).c_str(), std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "outlook: cannot read %s\n", args[0].c_str());
    return kExitUsage;
  }
  std::ostringstream text;
  text << file.rdbuf();
  const ScriptParseResult script = ParseScript(text.str());
  if (!script.error.empty()) {
    std::fprintf(stderr, "outlook: %s: %s\n", args[0].c_str(), script.error.c_str());
    return kExitUsage;
  }

  CHost host;
  host.SetStartupLimitMs(startupLimitMs);
  host.Run(script.commands);
  host.Shutdown();

  std::string dumpPath;
  if (Option(args, "dump", &dumpPath)) {
    host.MeasureMemory();
    std::ofstream dump(Utf8ToWide(dumpPath.c_str()).c_str(), std::ios::binary | std::ios::trunc);
    dump << DumpStateText(host.state());
    if (!dump) {
      std::fprintf(stderr, "outlook: cannot write %s\n", dumpPath.c_str());
      return kExitUsage;
    }
  }
  return host.state().errors.empty() ? 0 : kExitCommandFailed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Usage();
  const std::string command = WideToUtf8(argv[1]);
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) args.push_back(WideToUtf8(argv[i]));

  if (command == "install-addin") return InstallAddin(args);
  if (command == "uninstall-addin") return UninstallAddin(args);
  if (command != "run") return Usage();

  // The host's thread is a single-threaded apartment, as the add-in expects.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fprintf(stderr, "outlook: CoInitializeEx failed\n");
    return kExitUsage;
  }
  const int result = RunScript(args);
  ::CoUninitialize();
  return result;
}
