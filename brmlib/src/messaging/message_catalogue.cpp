// The catalogue's classes, made from brm/messaging/message_catalogue.def.
#include <brm/messaging/message_catalogue.h>

#include "archive_registration.h"
#include "message_template_impl.h"

// The extra _I step exists because arguments next to ## are pasted unexpanded. BRM_MSG_FIELD_TYPE
// and BRM_MSG_NAME must already have turned the field into its type and name before _II pastes the
// name onto Get_ and Set_.
#define BRM_MSG_DEFINE_ACCESSORS(cls, k, field) \
  BRM_MSG_DEFINE_ACCESSORS_I(cls, k, BRM_MSG_FIELD_TYPE field, BRM_MSG_NAME field)
#define BRM_MSG_DEFINE_ACCESSORS_I(cls, k, T, name) BRM_MSG_DEFINE_ACCESSORS_II(cls, k, T, name)
#define BRM_MSG_DEFINE_ACCESSORS_II(cls, k, T, name) \
  T& cls::Get_##name() {                             \
    return this->GetItem##k();                       \
  }                                                  \
  void cls::Set_##name(const T& value) {             \
    this->SetItem##k(value);                         \
  }

// The constructor hands the same literal list to BaseTemplate and to RegisterMessageClass, so both
// work from one description. The registration call sits in the constructor body and runs at every
// construction; `registered` is static there, so each class passes the address of its own flag,
// which lasts between instances.
#define BRM_MESSAGE(cls, name, id, ...)                                                          \
  int cls::s_firsttime = 1;                                                                      \
  cls::cls() : BaseTemplate(name, id, BRM_PP_LIST(BRM_MSG_LIST_LITERAL, ~, __VA_ARGS__)) {       \
    static long registered = 0;                                                                  \
    Brm::Archive::CBrmArchiveServiceImp::GetImp()                                                \
        .RegisterMessageClass<BRM_PP_LIST(BRM_MSG_LIST_TYPE, ~, __VA_ARGS__)>(                   \
            &registered, &s_firsttime, name, BRM_PP_LIST(BRM_MSG_LIST_LITERAL, ~, __VA_ARGS__)); \
  }                                                                                              \
  cls::~cls() {}                                                                                 \
  BRM_PP_EACH(BRM_MSG_DEFINE_ACCESSORS, cls, __VA_ARGS__)
#include <brm/messaging/message_catalogue.def>
#undef BRM_MESSAGE
