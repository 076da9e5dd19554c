/*
 * Keeps one unowned environment pointer for the process, null until set; the setter hands back the
 * previous one for restoring.
 */
#include "mailaddin/appointment/kivo_appt_environment.h"

namespace {

IKivoApptEnvironment* g_environment = nullptr;

}  // namespace

IKivoApptEnvironment* SetKivoApptEnvironment(IKivoApptEnvironment* environment) {
  IKivoApptEnvironment* previous = g_environment;
  g_environment = environment;
  return previous;
}

IKivoApptEnvironment* KivoApptEnvironment() {
  return g_environment;
}
