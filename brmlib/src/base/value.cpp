/*
 * Implements a small family of typed values for null, boolean, integer, real, string and binary
 * data. The Create functions build the matching class and return null when memory runs out; the
 * caller owns the result. Value itself stands for null and refuses the typed getters, and a
 * subclass overrides those that fit its type. Getters do not convert between types, and DeepCopy
 * goes back through the Create functions.
 */
#include <brm/base/value.h>

#include <string.h>

#include <new>

Value::Value(ValueType type) : type_(type) {}
Value::~Value() = default;

Value* Value::CreateNullValue() {
  return new (std::nothrow) Value(TYPE_NULL);
}
Value* Value::CreateBooleanValue(bool value) {
  return new (std::nothrow) FundamentalValue(value);
}
Value* Value::CreateIntegerValue(int value) {
  return new (std::nothrow) FundamentalValue(value);
}
Value* Value::CreateRealValue(double value) {
  return new (std::nothrow) FundamentalValue(value);
}

Value* Value::CreateStringValue(const std::string& value) {
  // The string copy can throw as well as the allocation, so nothrow new would not be enough here.
  try {
    return new StringValue(value);
  } catch (...) {
    return nullptr;
  }
}

// On success the value owns the buffer, which must come from new[] because the destructor uses
// delete[]. When null is returned, the buffer still belongs to the caller.
Value* Value::CreateBinaryValue(char* buffer, size_t size) {
  if (!buffer) return nullptr;
  return new (std::nothrow) BinaryValue(buffer, size);
}

bool Value::GetAsDictionary(DictionaryValue** out) {
  if (!is_dict()) return false;
  // The cast does not adjust the pointer, so Value must lie at the very start of a
  // DictionaryValue. A null out turns the call into a plain type test.
  if (out) *out = reinterpret_cast<DictionaryValue*>(this);
  return true;
}

bool Value::GetAsDictionary(const DictionaryValue** out) const {
  if (!is_dict()) return false;
  if (out) *out = reinterpret_cast<const DictionaryValue*>(this);
  return true;
}

bool Value::GetAsBoolean(bool*) const {
  return false;
}
bool Value::GetAsInteger(int*) const {
  return false;
}
bool Value::GetAsReal(double*) const {
  return false;
}
bool Value::GetAsString(std::string*) const {
  return false;
}
// Right for null values only; a subclass with data has to override it, or its copy would become a
// null value.
Value* Value::DeepCopy() const {
  return CreateNullValue();
}
// Looks at the other side alone. The argument must not be a null pointer, here and in the
// overrides.
bool Value::Equals(const Value* other) const {
  return other->IsType(TYPE_NULL);
}

// --- FundamentalValue ------------------------------------------------------

FundamentalValue::FundamentalValue(bool value) : Value(TYPE_BOOLEAN), boolean_(value) {}
FundamentalValue::FundamentalValue(int value) : Value(TYPE_INTEGER), integer_(value) {}
FundamentalValue::FundamentalValue(double value) : Value(TYPE_REAL), real_(value) {}
FundamentalValue::~FundamentalValue() = default;

bool FundamentalValue::GetAsBoolean(bool* out) const {
  if (!IsType(TYPE_BOOLEAN)) return false;
  if (out) *out = boolean_;
  return true;
}

bool FundamentalValue::GetAsInteger(int* out) const {
  if (!IsType(TYPE_INTEGER)) return false;
  if (out) *out = integer_;
  return true;
}

// An integer is not widened: for a value made from 1 this returns false and leaves *out untouched.
bool FundamentalValue::GetAsReal(double* out) const {
  if (!IsType(TYPE_REAL)) return false;
  if (out) *out = real_;
  return true;
}

Value* FundamentalValue::DeepCopy() const {
  switch (GetType()) {
    case TYPE_BOOLEAN:
      return CreateBooleanValue(boolean_);
    case TYPE_INTEGER:
      return CreateIntegerValue(integer_);
    case TYPE_REAL:
      return CreateRealValue(real_);
    default:
      return nullptr;
  }
}

bool FundamentalValue::Equals(const Value* other) const {
  // Differing types are never equal, so integer 1 does not match real 1.0.
  if (other->GetType() != GetType()) return false;
  switch (GetType()) {
    case TYPE_BOOLEAN: {
      bool a = false, b = false;
      return GetAsBoolean(&a) && other->GetAsBoolean(&b) && a == b;
    }
    case TYPE_INTEGER: {
      int a = 0, b = 0;
      return GetAsInteger(&a) && other->GetAsInteger(&b) && a == b;
    }
    case TYPE_REAL: {
      double a = 0, b = 0;
      // Plain floating-point comparison: NaN differs even from itself, while 0.0 equals -0.0.
      return GetAsReal(&a) && other->GetAsReal(&b) && a == b;
    }
    default:
      return false;
  }
}

// --- StringValue -------------------------------------------------------------

StringValue::StringValue(const std::string& value) : Value(TYPE_STRING), value_(value) {}
StringValue::~StringValue() = default;

bool StringValue::GetAsString(std::string* out) const {
  if (out) *out = value_;
  return true;
}

Value* StringValue::DeepCopy() const {
  return CreateStringValue(value_);
}

bool StringValue::Equals(const Value* other) const {
  if (other->GetType() != GetType()) return false;
  std::string a, b;
  return GetAsString(&a) && other->GetAsString(&b) && a == b;
}

// --- BinaryValue -------------------------------------------------------------

BinaryValue::BinaryValue(char* buffer, size_t size) : Value(TYPE_BINARY), buffer_(buffer), size_(size) {}
BinaryValue::~BinaryValue() {
  delete[] buffer_;
}

// The copy gets a buffer of its own, since both values will delete theirs.
Value* BinaryValue::DeepCopy() const {
  if (!buffer_) return nullptr;
  // At least one byte is allocated, so an empty value also has a real buffer; CreateBinaryValue
  // refuses a null one.
  char* copy = new (std::nothrow) char[size_ ? size_ : 1];
  if (!copy) return nullptr;
  if (size_) memcpy(copy, buffer_, size_);
  Value* value = CreateBinaryValue(copy, size_);
  // Ownership did not pass to a value, so the copy must be freed here.
  if (!value) delete[] copy;
  return value;
}

bool BinaryValue::Equals(const Value* other) const {
  if (other->GetType() != GetType()) return false;
  // Valid only because the types were compared first.
  const auto* binary = static_cast<const BinaryValue*>(other);
  if (binary->size_ != size_) return false;
  // Two empty values are equal without memcmp, which must not be given null pointers even for
  // length 0.
  if (size_ == 0) return true;
  return memcmp(binary->buffer_, buffer_, size_) == 0;
}
