/*
 * Checks CEventSource through subscribers that record being called. Each CSubscriber appends its
 * name to a log held by the test, so the text of the log tells who ran and in what order. Its
 * return value lets the source go on to the next subscriber or stops it, and an int passed as the
 * event parameter counts the calls.
 */
#include <string>

#include <gtest/gtest.h>

#include "duilib/core/event_source.h"

namespace DuiLib {
namespace {

class CSubscriber {
 public:
  CSubscriber(std::string name, bool answer, std::string* log)
      : name_(std::move(name)), answer_(answer), log_(log) {}
  bool OnEvent(void* param) {
    *log_ += name_;
    if (param != nullptr) *static_cast<int*>(param) += 1;
    return answer_;
  }

 private:
  std::string name_;
  bool answer_;
  std::string* log_;
};

int g_staticCalls = 0;
bool StaticHandler(void*) {
  ++g_staticCalls;
  return true;
}

TEST(CEventSourceTest, DoubleSubscribeIsKeptOnce) {
  std::string log;
  CSubscriber a("A", true, &log);
  CEventSource source;
  EXPECT_FALSE(static_cast<bool>(source));
  source += MakeDelegate(&a, &CSubscriber::OnEvent);
  source += MakeDelegate(&a, &CSubscriber::OnEvent);
  EXPECT_TRUE(static_cast<bool>(source));
  int calls = 0;
  EXPECT_TRUE(source(&calls));
  EXPECT_EQ(1, calls);
  // One removal empties the source, so the second += stored nothing. The delegate is built afresh
  // here, so a match goes by object and method.
  source -= MakeDelegate(&a, &CSubscriber::OnEvent);
  EXPECT_FALSE(static_cast<bool>(source));
  EXPECT_TRUE(source(nullptr)) << "no subscribers: true";
}

TEST(CEventSourceTest, AVetoStopsTheChain) {
  std::string log;
  CSubscriber a("A", true, &log), b("B", false, &log), c("C", true, &log);
  CEventSource source;
  source += MakeDelegate(&a, &CSubscriber::OnEvent);
  source += MakeDelegate(&b, &CSubscriber::OnEvent);
  source += MakeDelegate(&c, &CSubscriber::OnEvent);
  EXPECT_FALSE(source(nullptr));
  // B answers false, so the call returns false and C is not reached.
  EXPECT_EQ("AB", log);

  source -= MakeDelegate(&b, &CSubscriber::OnEvent);
  log.clear();
  EXPECT_TRUE(source(nullptr));
  EXPECT_EQ("AC", log);
}

TEST(CEventSourceTest, DelegatesOfOtherObjectsOrFunctionsAreDistinct) {
  std::string log;
  CSubscriber a("A", true, &log), a2("a", true, &log);
  CEventSource source;
  source += MakeDelegate(&a, &CSubscriber::OnEvent);
  source += MakeDelegate(&a2, &CSubscriber::OnEvent);
  source += StaticHandler;
  source += StaticHandler;
  // The counter is a global and is not reset before the second call below, so the 1 expected there
  // is still the one from this call.
  g_staticCalls = 0;
  EXPECT_TRUE(source(nullptr));
  EXPECT_EQ("Aa", log);
  EXPECT_EQ(1, g_staticCalls);
  source -= StaticHandler;
  source -= StaticHandler;  // nothing left to remove
  EXPECT_TRUE(source(nullptr));
  EXPECT_EQ(1, g_staticCalls);
  EXPECT_TRUE(MakeDelegate(&a, &CSubscriber::OnEvent)
                  .Equals(CDelegate<CSubscriber, CSubscriber>(&a, &CSubscriber::OnEvent)));
}

}  // namespace
}  // namespace DuiLib
