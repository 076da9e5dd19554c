// Typed values: one datum (nothing, a boolean, an integer, a real number, a
// narrow string or a byte buffer) behind one polymorphic interface.
//
// Values are made on the heap by the Create functions (null when memory runs
// out) and released by deleting them through a Value pointer. No conversion
// between types is ever made: GetAsInteger on a real value is false, and an
// integer value never equals a real one.
#pragma once

#include <brm/export.h>

#include <stddef.h>

#include <string>

class DictionaryValue;

class BRM_API Value {
 public:
  enum ValueType {
    TYPE_NULL = 0,
    TYPE_BOOLEAN,
    TYPE_INTEGER,
    TYPE_REAL,
    TYPE_STRING,
    TYPE_BINARY,
    TYPE_DICTIONARY,
  };

  virtual ~Value();

  static Value* CreateNullValue();
  static Value* CreateBooleanValue(bool value);
  static Value* CreateIntegerValue(int value);
  static Value* CreateRealValue(double value);
  static Value* CreateStringValue(const std::string& value);
  // Takes ownership of `buffer` (released as an array); null gives null.
  static Value* CreateBinaryValue(char* buffer, size_t size);

  ValueType GetType() const { return type_; }
  bool IsType(ValueType type) const { return type_ == type; }
  bool is_dict() const { return type_ == TYPE_DICTIONARY; }
  bool GetAsDictionary(DictionaryValue** out);
  bool GetAsDictionary(const DictionaryValue** out) const;

  // Each getter returns true and writes a non-null out value only when the
  // value is of that type.
  virtual bool GetAsBoolean(bool* out) const;
  virtual bool GetAsInteger(int* out) const;
  virtual bool GetAsReal(double* out) const;
  virtual bool GetAsString(std::string* out) const;
  // A new value of the same type and content, owned by the caller.
  virtual Value* DeepCopy() const;
  // `other` must not be null.
  virtual bool Equals(const Value* other) const;

 protected:
  explicit Value(ValueType type);

 private:
  Value(const Value&);
  Value& operator=(const Value&);
  ValueType type_;
};

class BRM_API FundamentalValue : public Value {
 public:
  explicit FundamentalValue(bool value);
  explicit FundamentalValue(int value);
  explicit FundamentalValue(double value);
  ~FundamentalValue() override;

  bool GetAsBoolean(bool* out) const override;
  bool GetAsInteger(int* out) const override;
  bool GetAsReal(double* out) const override;
  Value* DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  union {
    bool boolean_;
    int integer_;
    double real_;
  };
};

class BRM_API StringValue : public Value {
 public:
  explicit StringValue(const std::string& value);
  ~StringValue() override;

  bool GetAsString(std::string* out) const override;
  Value* DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  std::string value_;
};

class BRM_API BinaryValue : public Value {
 public:
  // Takes ownership of `buffer` (released as an array).
  BinaryValue(char* buffer, size_t size);
  ~BinaryValue() override;

  const char* GetBuffer() const { return buffer_; }
  size_t GetSize() const { return size_; }
  Value* DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  char* buffer_;
  size_t size_;
};
