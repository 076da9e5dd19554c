/*
 * Checks the simple value types made by the Create functions: equality, typed getters, deep copies
 * and the refusal to pass for a dictionary. Values are held through Owned, which deletes them at
 * the end of the scope. The getters report a type mismatch by returning false, so the tests look
 * at both the result and the output variable.
 */
#include <brm/base/value.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Owned = std::unique_ptr<Value>;

TEST(Value, EqualityTable) {
  struct Case {
    const char* what;
    Owned a;
    Owned b;
    bool equal;
  };
  // The test does not free these buffers itself. Each one goes to a single binary value, so no two
  // values share memory.
  char* bytes1 = new char[3]{1, 2, 3};
  char* bytes2 = new char[3]{1, 2, 3};
  char* bytes3 = new char[3]{1, 2, 4};
  char* bytes4 = new char[2]{1, 2};
  // Equality needs the same type first: integer 5 and real 5.0 differ, as do true and 1. Strings
  // compare by case, and binary values by size as well as bytes, so {1, 2} is not equal to {1, 2,
  // 3}. Two nulls are equal.
  Case cases[] = {
      {"int 5 vs int 5", Owned(Value::CreateIntegerValue(5)), Owned(Value::CreateIntegerValue(5)), true},
      {"int 5 vs real 5", Owned(Value::CreateIntegerValue(5)), Owned(Value::CreateRealValue(5.0)), false},
      {"real vs real", Owned(Value::CreateRealValue(2.5)), Owned(Value::CreateRealValue(2.5)), true},
      {"bool vs int 1", Owned(Value::CreateBooleanValue(true)), Owned(Value::CreateIntegerValue(1)), false},
      {"bool vs bool", Owned(Value::CreateBooleanValue(false)), Owned(Value::CreateBooleanValue(false)),
       true},
      {"null vs null", Owned(Value::CreateNullValue()), Owned(Value::CreateNullValue()), true},
      {"null vs int", Owned(Value::CreateNullValue()), Owned(Value::CreateIntegerValue(0)), false},
      {"int vs null", Owned(Value::CreateIntegerValue(0)), Owned(Value::CreateNullValue()), false},
      {"string vs string", Owned(Value::CreateStringValue("ab")), Owned(Value::CreateStringValue("ab")),
       true},
      {"string case", Owned(Value::CreateStringValue("ab")), Owned(Value::CreateStringValue("AB")), false},
      {"binary equal", Owned(Value::CreateBinaryValue(bytes1, 3)), Owned(Value::CreateBinaryValue(bytes2, 3)),
       true},
      {"binary bytes", Owned(Value::CreateBinaryValue(new char[3]{1, 2, 3}, 3)),
       Owned(Value::CreateBinaryValue(bytes3, 3)), false},
      {"binary sizes", Owned(Value::CreateBinaryValue(new char[3]{1, 2, 3}, 3)),
       Owned(Value::CreateBinaryValue(bytes4, 2)), false},
  };
  for (const Case& c : cases) {
    // A Create function can return null, so both sides are checked before Equals is called through
    // them.
    ASSERT_TRUE(c.a && c.b) << c.what;
    EXPECT_EQ(c.a->Equals(c.b.get()), c.equal) << c.what;
  }
  Owned nan(Value::CreateRealValue(std::nan("")));
  // NaN is not equal to itself, and this must hold even for one and the same object; a shortcut
  // that compares addresses first would break it.
  EXPECT_FALSE(nan->Equals(nan.get()));
}

TEST(Value, GettersAnswerOnlyForTheirType) {
  Owned integer(Value::CreateIntegerValue(42));
  int i = 0;
  // A null output pointer is allowed and turns the getter into a plain question about the type.
  EXPECT_TRUE(integer->GetAsInteger(nullptr));
  EXPECT_TRUE(integer->GetAsInteger(&i));
  EXPECT_EQ(i, 42);
  double d = 7.0;
  // An integer is not widened to a real, and the failed call leaves the 7.0 in place.
  EXPECT_FALSE(integer->GetAsReal(&d));
  EXPECT_EQ(d, 7.0);

  Owned boolean(Value::CreateBooleanValue(true));
  EXPECT_FALSE(boolean->GetAsInteger(nullptr));
  bool b = false;
  EXPECT_TRUE(boolean->GetAsBoolean(&b));
  EXPECT_TRUE(b);

  Owned text(Value::CreateStringValue("hello"));
  std::string s;
  EXPECT_TRUE(text->GetAsString(&s));
  EXPECT_EQ(s, "hello");
  EXPECT_FALSE(text->GetAsBoolean(&b));
  EXPECT_EQ(text->GetType(), Value::TYPE_STRING);
  EXPECT_TRUE(text->IsType(Value::TYPE_STRING));

  Owned null(Value::CreateNullValue());
  EXPECT_FALSE(null->GetAsString(&s));
  EXPECT_EQ(null->GetType(), Value::TYPE_NULL);
}

TEST(Value, DeepCopiesAreEqualAndIndependent) {
  Owned values[] = {
      Owned(Value::CreateNullValue()),      Owned(Value::CreateBooleanValue(true)),
      Owned(Value::CreateIntegerValue(-3)), Owned(Value::CreateRealValue(0.25)),
      Owned(Value::CreateStringValue("x")), Owned(Value::CreateBinaryValue(new char[3]{9, 8, 7}, 3)),
  };
  for (const Owned& v : values) {
    // The copy belongs to the caller, so it goes into an Owned at once.
    Owned copy(v->DeepCopy());
    ASSERT_TRUE(copy) << v->GetType();
    EXPECT_EQ(copy->GetType(), v->GetType());
    EXPECT_TRUE(copy->Equals(v.get())) << v->GetType();
    EXPECT_NE(copy.get(), v.get());
  }
  // The cast relies on the binary value being the sixth entry of the array; a change of order
  // above must be followed here.
  auto* binary = static_cast<BinaryValue*>(values[5].get());
  Owned copy(binary->DeepCopy());
  // Equal contents are not enough: with a shared buffer, the copy would depend on the original.
  EXPECT_NE(static_cast<BinaryValue*>(copy.get())->GetBuffer(), binary->GetBuffer());
}

TEST(Value, BinaryNeedsABufferAndNoValueIsADictionary) {
  // A missing buffer gives no value at all, rather than an empty one.
  EXPECT_EQ(Value::CreateBinaryValue(nullptr, 5), nullptr);
  Owned values[] = {Owned(Value::CreateNullValue()), Owned(Value::CreateIntegerValue(1)),
                    Owned(Value::CreateStringValue("d"))};
  for (const Owned& v : values) {
    // The address is only a marker and is never followed. Finding it unchanged shows that the
    // failed getter did not write to its output.
    DictionaryValue* dict = reinterpret_cast<DictionaryValue*>(0x1);
    EXPECT_FALSE(v->GetAsDictionary(&dict));
    EXPECT_EQ(dict, reinterpret_cast<DictionaryValue*>(0x1));
    EXPECT_FALSE(v->is_dict());
  }
}

}  // namespace
