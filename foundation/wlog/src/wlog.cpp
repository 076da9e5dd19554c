/*
 * Stamps log lines, passes finished ones to the sink if there is one, and logs the start and end
 * of a scope. A trace converts its name once, in the constructor, and writes both lines from that
 * stored text.
 */
#include "wlog/wlog.h"

#include <cwchar>

Output2CONSOLE::SinkFn Output2CONSOLE::sink_ = nullptr;

Output2CONSOLE::SinkFn Output2CONSOLE::SetSink(SinkFn sink) {
  const SinkFn previous = sink_;
  sink_ = sink;
  return previous;
}

void Output2CONSOLE::Output(const std::wstring& line) {
  if (sink_) sink_(line);
}

std::wstring FormatNowTime(const wchar_t* timeOfDay, DWORD tickNow, DWORD& firstTick, bool& haveFirstTick) {
  // Leaving before the tick is stored lets the first successful call start the count at zero.
  if (!timeOfDay) return L"Error in NowTime()";
  if (!haveFirstTick) {
    firstTick = tickNow;
    haveFirstTick = true;
  }
  wchar_t result[100] = {};
  // Unsigned subtraction: the count stays right across the tick counter's
  // wrap after 49.7 days.
  const unsigned long count = static_cast<unsigned long>((tickNow - firstTick) % 1000);
  std::swprintf(result, 100, L"%ls.%03lu", timeOfDay, count);
  return result;
}

std::wstring NowTime() {
  static DWORD firstTick = 0;
  static bool haveFirstTick = false;
  wchar_t timeOfDay[200] = {};
  const int written = ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, L"HH':'mm':'ss", timeOfDay, 200);
  return FormatNowTime(written != 0 ? timeOfDay : nullptr, ::GetTickCount(), firstTick, haveFirstTick);
}

CAutoFunTrace::CAutoFunTrace(const wchar_t* name) : name_(name ? name : L"") {
  Enter();
}

CAutoFunTrace::CAutoFunTrace(const char* name) {
  if (name && *name) {
    // The length includes the terminating zero: "abc" gives 4, so name_ grows to 4 for the
    // conversion and is then cut to 3. A failure gives 0 and leaves name_ empty.
    const int length = ::MultiByteToWideChar(CP_THREAD_ACP, 0, name, -1, nullptr, 0);
    if (length > 1) {
      name_.resize(static_cast<size_t>(length));
      ::MultiByteToWideChar(CP_THREAD_ACP, 0, name, -1, &name_[0], length);
      name_.resize(static_cast<size_t>(length - 1));
    }
  }
  Enter();
}

void CAutoFunTrace::Enter() {
  WLOG(2) << L"-->" << name_;
}

CAutoFunTrace::~CAutoFunTrace() {
  WLOG(2) << L"<--" << name_;
}
