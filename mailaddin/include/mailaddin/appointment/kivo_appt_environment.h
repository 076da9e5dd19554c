// What an appointment's customisation object (CKivoAppt) uses around it:
// the online-meeting scheduler (the scheduler proxy), the personal audio
// conference scheduler, and the user's audio-conference information and
// schedule-for hosts from the global state. The add-in puts its own
// environment in place at start-up; tests put theirs.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "mailaddin/commit/internal_kivo_scheduler.h"

// One scheduler of an appointment, owned by its customisation object.
class IApptScheduler {
 public:
  virtual ~IApptScheduler() = default;
  virtual IInternalKivoScheduler& Scheduler() = 0;
  // Only the online-meeting scheduler answers these two.
  virtual bool HasMeetingKey() { return false; }
  virtual bool IsOccurrenceOfScheduledSeries() { return false; }
};

class IKivoApptEnvironment {
 public:
  virtual ~IKivoApptEnvironment() = default;
  // Null when the scheduler cannot be made.
  virtual std::unique_ptr<IApptScheduler> MakeMeetingScheduler() = 0;
  virtual std::unique_ptr<IApptScheduler> MakePacScheduler() = 0;
  // Audio-conference information of kind `index` (0 or 1) exists, asked
  // afresh each time.
  virtual bool HasPacInfo(int index) = 0;
  // The appointment's owner (its owner JSON) is one of the hosts the user
  // schedules for.
  virtual bool MatchScheduleForHost(const std::wstring& ownerJson) = 0;
};

// The environment every CKivoAppt uses (not owned; null: none, and a
// customisation object then has no schedulers). Returns the one replaced.
IKivoApptEnvironment* SetKivoApptEnvironment(IKivoApptEnvironment* environment);
IKivoApptEnvironment* KivoApptEnvironment();
