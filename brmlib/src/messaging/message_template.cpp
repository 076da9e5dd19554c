/*
 * Root of the message template chain: builds a frame by running WriteData over a new archive
 * helper, and ends the derived classes' write and read chains with a plain null check.
 */
#include <brm/messaging/archive_service.h>
#include <brm/messaging/message_template.h>

namespace Brm {
namespace Archive {

BrmMQ_Msg* BrmMessageTemplate_0::MakeMsg(int id) {
  if (m_msgName.empty()) return nullptr;
  CBrmArchiveObjHelper helper(m_msgName.c_str());
  if (!WriteData(helper.GetWritterObj())) return nullptr;
  // Only -1 selects the stored m_msgId; any other id, 0 included, is used as given.
  return CBrmMessageHelper::FlatternToMsg(&helper, id == -1 ? m_msgId : id);
}

int BrmMessageTemplate_0::ParseMsg(const BrmMQ_Msg* frame) {
  return frame ? 1 : 0;
}

int BrmMessageTemplate_0::WriteData(IBrmArchiveObjWritter* writer) {
  return writer ? 1 : 0;
}

int BrmMessageTemplate_0::ReadData(IBrmArchiveObjReader* reader) {
  return reader ? 1 : 0;
}

}  // namespace Archive
}  // namespace Brm
