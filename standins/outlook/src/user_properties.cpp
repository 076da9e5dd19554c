/*
 * Serves an item's user properties to automation callers through IDispatch. The properties live in
 * the shared AppointmentState; the collection looks them up by name or position and hands out one
 * cached CUserProperty per name through ResultFor. A CUserProperty holds just the item and the
 * name, and searches again on each call, so it stays usable while other properties come and go.
 * Values are stored as text together with the type they were put with.
 */
#include "user_properties.h"

#include "recipients.h"

namespace {

enum : DISPID { kCount = 1, kItem, kFind, kAdd, kRemove, kName, kValue, kType };

// Compares without regard to case. The pointer leads into the vector and is good only until a
// property is added or removed.
UserPropertyState* FindProperty(AppointmentState& item, const std::string& name) {
  for (UserPropertyState& property : item.userProperties) {
    if (::lstrcmpiA(property.name.c_str(), name.c_str()) == 0) return &property;
  }
  return nullptr;
}

}  // namespace

CUserProperties::CUserProperties(std::shared_ptr<AppointmentState> item)
    : CHostObject(
          {{L"Count", kCount}, {L"Item", kItem}, {L"Find", kFind}, {L"Add", kAdd}, {L"Remove", kRemove}}),
      item_(std::move(item)) {}

// The index must be below the size of the list. Views are cached under the stored spelling of the
// name, so lookups for "Room" and "ROOM" end at the same object.
HRESULT CUserProperties::ResultFor(size_t index, VARIANT* result) {
  const std::string& name = item_->userProperties[index].name;
  Microsoft::WRL::ComPtr<IDispatch>& view = views_[name];
  if (!view) view = MakeHostObject<CUserProperty>(item_, name)->AsDispatch();
  SetResultDispatch(result, view.Get());
  return S_OK;
}

HRESULT CUserProperties::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  auto& properties = item_->userProperties;
  switch (id) {
    case kCount:
      SetResultLong(result, static_cast<long>(properties.size()));
      return S_OK;
    case kItem: {
      // By 1-based position or by name.
      const VARIANT* key = args.Raw(0);
      if (key && V_VT(key) == VT_BSTR) {
        std::string name;
        args.GetText(0, &name);
        UserPropertyState* property = FindProperty(*item_, name);
        // An unknown name is an error here, while Find answers it with success and a null object.
        if (property == nullptr) return DISP_E_BADINDEX;
        return ResultFor(static_cast<size_t>(property - properties.data()), result);
      }
      size_t index = 0;
      if (!CollectionIndex(args, properties.size(), &index)) return DISP_E_BADINDEX;
      return ResultFor(index, result);
    }
    case kFind: {
      std::string name;
      if (!args.GetText(0, &name)) return DISP_E_TYPEMISMATCH;
      UserPropertyState* property = FindProperty(*item_, name);
      if (property == nullptr) {
        SetResultDispatch(result, nullptr);  // Nothing
        return S_OK;
      }
      return ResultFor(static_cast<size_t>(property - properties.data()), result);
    }
    case kAdd: {
      std::string name;
      long type = 1;  // olText
      if (!args.GetText(0, &name) || name.empty()) return DISP_E_TYPEMISMATCH;
      // The result is ignored because the type is optional.
      args.GetLong(1, &type);
      // Adding a name that is already there, in whatever case, changes nothing: the existing
      // property is returned with its own type and value.
      if (FindProperty(*item_, name) == nullptr) {
        UserPropertyState property;
        property.name = name;
        property.type = type;
        properties.push_back(property);
      }
      // Searched for after the insertion, since push_back may move the whole vector and make
      // earlier pointers invalid.
      return ResultFor(static_cast<size_t>(FindProperty(*item_, name) - properties.data()), result);
    }
    case kRemove: {
      size_t index = 0;
      if (!CollectionIndex(args, properties.size(), &index)) return DISP_E_BADINDEX;
      // The cached view is left in views_. Its calls fail with E_FAIL until a property of that
      // name is added again, and then the same object works once more.
      properties.erase(properties.begin() + static_cast<std::ptrdiff_t>(index));
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

CUserProperty::CUserProperty(std::shared_ptr<AppointmentState> item, std::string name)
    : CHostObject({{L"Name", kName}, {L"Value", kValue}, {L"Type", kType}}),
      item_(std::move(item)),
      name_(std::move(name)) {}

HRESULT CUserProperty::InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) {
  UserPropertyState* property = FindProperty(*item_, name_);
  if (property == nullptr) return E_FAIL;  // removed since this view was made
  switch (id) {
    case kName:
      SetResultText(result, property->name);
      return S_OK;
    case kType:
      SetResultLong(result, property->type);
      return S_OK;
    case kValue: {
      if (IsPut(flags)) {
        const VARIANT* value = args.PutValue();
        std::string text;
        if (value == nullptr || !VariantToText(*value, &text)) return DISP_E_TYPEMISMATCH;
        property->value = text;
        // The mask drops flags such as VT_BYREF, so a long passed by reference is remembered as
        // plain VT_I4.
        property->variantType = V_VT(value) & VT_TYPEMASK;
        return S_OK;
      }
      if (result == nullptr) return S_OK;
      SetResultText(result, property->value);
      // The stored text is converted in place to the type it was put with: "42" put as VT_I4 reads
      // back as the number 42. If the conversion fails, the caller gets the text itself.
      if (property->variantType != VT_BSTR &&
          FAILED(::VariantChangeType(result, result, VARIANT_ALPHABOOL,
                                     static_cast<VARTYPE>(property->variantType)))) {
        ::VariantClear(result);
        SetResultText(result, property->value);
      }
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}
