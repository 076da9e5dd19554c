// Test helpers of the policy store: values that count how many of them
// live (so a leak or a double free shows), and a store of one source whose
// values a test sets.
#pragma once

#include <brm/base/value.h>
#include <brm/pref/config_item.h>

#include <map>
#include <string>

namespace pref_test {

// A Boolean, Integer or String value that counts the live instances.
class CountingValue : public Value {
 public:
  // Raised by the constructor and lowered by the destructor, so a test can compare it before and
  // after. It is a plain int: make and free values on one thread at a time.
  static inline int live = 0;
  static CountingValue* Boolean(bool b) { return new CountingValue(TYPE_BOOLEAN, b ? 1 : 0, ""); }
  static CountingValue* Integer(int i) { return new CountingValue(TYPE_INTEGER, i, ""); }
  static CountingValue* String(const std::string& s) { return new CountingValue(TYPE_STRING, 0, s); }
  ~CountingValue() override { --live; }
  // Answers only for its own type and otherwise leaves the output alone. A null output merely asks
  // for the type; the other getters work the same way.
  bool GetAsBoolean(bool* out) const override {
    if (GetType() != TYPE_BOOLEAN) return false;
    if (out) *out = number_ != 0;
    return true;
  }
  bool GetAsInteger(int* out) const override {
    if (GetType() != TYPE_INTEGER) return false;
    if (out) *out = number_;
    return true;
  }
  bool GetAsString(std::string* out) const override {
    if (GetType() != TYPE_STRING) return false;
    if (out) *out = text_;
    return true;
  }
  // Runs through the constructor, so a copy counts in live until its owner deletes it.
  Value* DeepCopy() const override { return new CountingValue(GetType(), number_, text_); }
  bool Equals(const Value* other) const override { return kpref::IsSameValue(this, other) != 0; }

 private:
  CountingValue(ValueType type, int number, const std::string& text)
      : Value(type), number_(number), text_(text) {
    ++live;
  }
  int number_;
  std::string text_;
};

// A store of one source. Values set with Put stay the store's; with
// handOver, GetValue hands out copies that the caller owns.
class TestStore : public kpref::IPolicyStoreOfSource {
 public:
  explicit TestStore(int source, bool handOver = false) : source_(source), handOver_(handOver) {}
  ~TestStore() override { Clear(); }
  // Takes ownership of the value and frees the one it replaces; a new id starts as null, which
  // delete ignores. Never pass the pointer already stored, as it is deleted first.
  void Put(int id, Value* value) {
    delete values_[id];
    values_[id] = value;
  }
  void Remove(int id) {
    // For an unknown id this makes a null entry, which the erase below takes away again.
    delete values_[id];
    values_.erase(id);
  }
  void Clear() {
    for (auto& entry : values_) delete entry.second;
    values_.clear();
  }
  int GetSourceType() override { return source_; }
  // The observer is only remembered for observer(); changes to the store do not call it.
  void SetObserver(IPolicyStoreObserver* observer) override { observer_ = observer; }
  Value* GetValue(int id, int* owned) override {
    const auto found = values_.find(id);
    // A miss leaves owned unwritten, so callers must check the returned pointer first.
    if (found == values_.end() || !found->second) return nullptr;
    *owned = handOver_ ? 1 : 0;
    // Without handOver the pointer is the store's own and ends with the next Put, Remove or Clear
    // that touches the id.
    return handOver_ ? found->second->DeepCopy() : found->second;
  }
  void SetValue(int id, Value* value, int) override {
    if (value) {
      Put(id, value);
    } else {
      Remove(id);
    }
  }
  // "id=b:1;id=i:5;id=s:text;" with no escaping: enough for the tests.
  int Pack(Brm::CStringT<char>* out) override {
    std::string text;
    // The map runs in ascending order of ids, so equal contents pack to equal text, such as
    // "24=b:1;36=b:1;".
    for (const auto& entry : values_) {
      bool b = false;
      int i = 0;
      std::string s;
      text += std::to_string(entry.first) + "=";
      if (entry.second->GetAsBoolean(&b)) text += std::string("b:") + (b ? "1" : "0");
      if (entry.second->GetAsInteger(&i)) text += "i:" + std::to_string(i);
      if (entry.second->GetAsString(&s)) text += "s:" + s;
      text += ";";
    }
    *out = text.c_str();
    return 1;
  }
  int Apply(const Brm::CStringT<char>* packed, int full) override {
    if (!packed) return 0;
    // A full apply replaces: ids missing from the text are gone afterwards. Otherwise the items
    // are merged into what is there.
    if (full) Clear();
    const std::string text(packed->c_str(), packed->GetLength());
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find(';', start);
      // Every item needs its closing semicolon, the last one too. Items read before a malformed
      // one stay applied.
      if (end == std::string::npos) return 0;
      const std::string item = text.substr(start, end - start);
      const size_t equals = item.find('=');
      // Id, equals sign, kind and colon must be there, but the value may be empty: "5=s:" has 4
      // characters with the sign at 1, and 1 + 3 just fits.
      if (equals == std::string::npos || item.size() < equals + 3) return 0;
      const int id = std::stoi(item.substr(0, equals));
      const char kind = item[equals + 1];
      const std::string value = item.substr(equals + 3);
      // These are ordinary values, not CountingValue, so live does not count them.
      if (kind == 'b') Put(id, Value::CreateBooleanValue(value == "1"));
      if (kind == 'i') Put(id, Value::CreateIntegerValue(std::stoi(value)));
      if (kind == 's') Put(id, Value::CreateStringValue(value));
      start = end + 1;
    }
    return 1;
  }
  IPolicyStoreObserver* observer() const { return observer_; }

 private:
  int source_;
  bool handOver_;
  std::map<int, Value*> values_;
  IPolicyStoreObserver* observer_ = nullptr;
};

}  // namespace pref_test
