#pragma once
// CInstanceHandler: the base system's instance handler. Its records are shared by every workplace process
// of the session (CInstanceRecords); keyed notices and window-name hand-overs are broadcast as registered
// window messages ("SkylUserInput", "NoteMarkersChanged", "SkylWindowName" with the key or the owning
// instance id as wParam). It also answers the base system's named values and the workstation name.
//
// The records hold only what lives: each entry a process leaves (instance, value, notice, login deposit, main
// window, window name) names that process by its number in the session and its mark, which tell in every pid
// namespace whether it still runs (CInstanceRecords::Owned). A clean end (CleanExit FALSE) takes the process's
// entries along, a start (CleanExit TRUE) removes those of every process that has ended, a logout's removal
// of its instance takes its deposit and a value of -1 resets its key. What an older program left (entries
// that name no process, its arrays of instances and main windows) is kept and read. The records are
// bookkeeping: where they cannot be written (a full disk), a login handed over the start channel still goes
// through.
//
// A login-once deposit stays in the depositing process's memory and goes, whole, to the one program that
// process starts next to log in once, over the channel that program is given at its start
// (platform::shell::start_channel); the shared records keep the deposit without its password, for the receiver
// of hand-overs. Nothing is deposited where another process could fetch a password later.
//
// The process that registers the receiver window takes the receiver role of the session
// (platform::ipc::SessionClaim), a rendezvous of the user's own processes: a later start hands the receiver its
// display (and, when it was given a login, that login) by delivering it to the role's holder, which keeps it in
// memory until its window takes it, once the start has confirmed that it still waits for it. A start waits for a
// receiver that does not answer once: its later hand-overs skip that receiver, not one that listens anew. A
// holder whose role another process takes (by replacing the role's lock file) raises
// instance::kEventReceiverRoleLost on its events interface.
//
// A window name is its window's whatever becomes of the records file: a start that finds the name given to no
// live window asks the session's windows that hold names (platform::ipc::ProcessNumber::Answering), bounded,
// before it takes it, and the one that holds it writes its entry back; an end gives up only its own name. At
// most instance::kMaxWaitingHandOvers hand-overs, and instance::kMaxWaitingBytes of their texts, wait for one
// window, per name and at the receiver: one more is refused, and its start told so. UI thread only.

#include "platform/ipc/SessionClaim.h"
#include "substitutes/basesystem/ServerObject.h"

#include <QString>

#include <deque>

class CInstanceHandler : public CServerObject {
 public:
  CInstanceHandler();
  ~CInstanceHandler() override;

 private:
  // A login-once deposit: user, password, application, role, start display and its argument.
  struct Deposit {
    long id = 0;
    QString texts[6];
    bool held = false;
    void Wipe();
  };
  // What a later start handed to this receiver: its display and, when it carried one, its login, with the
  // display (and its zoom) that stood in that start's login range, which goes with the login, never as the
  // display's text.
  struct HandOver {
    QString text;
    bool textHeld = false;
    QString login[6];  // user, password, application, role, display of the login range, its argument
    bool loginHeld = false;
    qsizetype bytes = 0;  // what it takes of the bound on what waits (the message it came in)
    void Wipe();
  };

  void AddWindowMembers();
  void AddInstanceMembers();
  void AddLoginOnceMembers();
  void AddValueMembers();
  void Receive(const QByteArray& message);
  bool PostToReceiverWindow(bool post = true);
  void TakeNextHandOver();
  bool RoomForReceived(qsizetype bytes) const;

  platform::ipc::SessionClaim m_receiverClaim;
  // The receiver that did not answer a hand-over of this process.
  platform::ipc::SessionClaim::Unanswered m_unansweredReceiver;
  Deposit m_deposit;
  QString m_outgoingText;
  // Hand-overs that reached this receiver, oldest first, each waiting for one notice of its window; and the one
  // its window takes now (its login first, then its display).
  std::deque<HandOver> m_received;
  HandOver m_current;
  bool m_tracing = false;
  bool m_cleanExit = false;
};
