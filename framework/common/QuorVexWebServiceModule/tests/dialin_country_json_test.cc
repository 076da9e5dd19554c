/*
 * Checks the JSON value that DialinCountryToJson builds from a dial-in country message. The first
 * test compares the whole value as compact text, the other two look at single members.
 */
#include "webservice_schema/dialin_country_json.h"

#include <json/writer.h>

#include <gtest/gtest.h>

namespace proto = com::quorvex::webapp::proto;

namespace {

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // An empty indentation puts the value on one line without spaces, so exact text can be compared.
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

TEST(DialinCountryJson, WritesOnlyWhatIsPresent) {
  proto::AvailableDialinCountry country;
  EXPECT_EQ("{}", Compact(proto::DialinCountryToJson(country)));

  country.set_includedtollfree(false);
  // Presence decides, not the value: a field set to false is written, one never set is left out.
  EXPECT_EQ(R"({"includedTollfree":false})", Compact(proto::DialinCountryToJson(country)));

  country.set_hash("h1");
  country.add_text_2("not read");
  country.set_flag_5(true);
  country.add_selectedcountries("US");
  country.add_selectedcountries("DE");
  // text_2 and flag_5 are set but produce no key. Object members come out sorted by key, not in
  // the order they were set.
  EXPECT_EQ(R"({"hash":"h1","includedTollfree":false,"selectedCountries":["US","DE"]})",
            Compact(proto::DialinCountryToJson(country)));
}

TEST(DialinCountryJson, NoSelectedCountriesWithoutEntries) {
  proto::AvailableDialinCountry country;
  country.set_includedtollfree(true);
  const Json::Value json = proto::DialinCountryToJson(country);
  EXPECT_FALSE(json.isMember("selectedCountries"));
  EXPECT_FALSE(json.isMember("hash"));
  EXPECT_TRUE(json["includedTollfree"].asBool());
}

TEST(DialinCountryJson, TextsAreCopiedUnchanged) {
  proto::AvailableDialinCountry country;
  country.set_hash("h\xC3\xA4sh");
  country.add_selectedcountries("\xE5\x8F\xB0");
  const Json::Value json = proto::DialinCountryToJson(country);
  // Compares the stored string, since a JSON writer may escape non-ASCII characters.
  EXPECT_EQ("h\xC3\xA4sh", json["hash"].asString());
  EXPECT_EQ("\xE5\x8F\xB0", json["selectedCountries"][0].asString());
}

}  // namespace
