#pragma once
// What a process hands to a program it starts, over a channel only that program is given: one end of an
// unnamed socket pair, which the started program inherits (its environment names the descriptor). Nothing is
// named, so no other process can bind it first, connect to it or race for it, and a program this process does
// not start is never given it. The payload waits in the channel until the program reads it, and the program
// answers once it has taken it.
//
// Starting side: Offer registers a payload for the next program this process starts that runs this process's
// own executable (directly or through the first stage beside it, which becomes that executable and passes the
// channel on untouched: UserProgram.h) with the option `marker` among its arguments (ProcessObject::Start
// gives it the channel);
// Poll tells whether that program took it. Started side: Adopt, in the program's first steps, takes the
// inherited descriptor out of the environment (so that nothing the program starts inherits it); Take reads the
// payload and answers. A payload is at most kMaxPayload bytes. Thread-safe.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::shell::start_channel {

constexpr int kMaxPayload = 64 * 1024;

// ---- the starting side ----

// Holds `payload` for the next start of this program with the option `marker` (compared ignoring case); an
// earlier offer, given or not, is withdrawn and wiped.
void Offer(const QString& marker, const QByteArray& payload);
// Withdraws an offer that was not given yet and forgets a given one.
void Withdraw();

enum class State {
  kNone,     // nothing offered
  kOffered,  // waiting for the start
  kGiven,    // the started program has the channel and has not answered yet
  kTaken,    // the started program took the payload
  kLost,     // the started program ended or closed the channel without taking it, or the start failed
};
// Looks whether the started program has answered; never blocks.
State Poll();

// For ProcessObject::Start: the descriptor the program started from `program` with `arguments` is to inherit,
// or -1. The payload is already in the channel then. StartDone tells how the start went, so that the
// program's end is closed here and a failed start counts as lost.
int ChannelFor(const QString& program, const QStringList& arguments);
void StartDone(int channel, bool started);
// The name of the environment variable that tells the started program its descriptor.
const char* EnvironmentName();

// ---- the started side ----

// Takes the channel this program was started with, if any (once, before any program is started).
void Adopt();
// Whether this program was given a channel that it has not read yet.
bool Given();
// Reads the payload (waiting at most `timeoutMs`), answers and closes the channel; false without a channel,
// on a payload that is too long, or when it did not come whole in time. Wipes what it read on failure.
bool Take(int timeoutMs, QByteArray* payload);

}  // namespace platform::shell::start_channel
