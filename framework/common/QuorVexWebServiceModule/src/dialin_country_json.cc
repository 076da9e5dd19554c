/*
 * Converts the message into a JSON object by testing whether a field is present, not what it
 * holds, and gathers the selected texts in a separate array first so that an empty list adds no
 * member.
 */
#include "webservice_schema/dialin_country_json.h"

namespace com::quorvex::webapp::proto {

Json::Value DialinCountryToJson(const AvailableDialinCountry& country) {
  Json::Value object(Json::objectValue);
  if (country.has_hash()) {
    object["hash"] = country.hash();
  }
  if (country.has_includedtollfree()) {
    object["includedTollfree"] = country.includedtollfree();
  }
  Json::Value selected(Json::arrayValue);
  for (int i = 0; i < country.selectedcountries_size(); ++i) {
    selected.append(country.selectedcountries(i));
  }
  if (!selected.empty()) {
    object["selectedCountries"] = std::move(selected);
  }
  return object;
}

}  // namespace com::quorvex::webapp::proto
